/*
 * Reads a zip file's central directory once, in the constructor, into m_entries and a name index,
 * then streams one entry at a time through Part. The constructor finds the end record by scanning
 * backward and follows the zip64 record when the classic fields are saturated. It checks each
 * directory entry's bounds before storing it. open checks the entry's flags, method and local
 * header and returns a Part that copies stored data or inflates raw deflate data with zlib. While
 * reading, the Part keeps a running CRC-32 and byte count, which are compared with the directory
 * when the data ends. Parts seek the archive's shared QFile before every read.
 */
#include "ziparchive.h"

#include "sheetreader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace sheets {

namespace {

// Directories larger than this are refused before they are read.
constexpr qint64 kMaxDirectory = qint64(64) << 20;
// Compressed bytes read into m_in per fill.
constexpr size_t kInputChunk = 64 * 1024;

QString partName(const std::string &name) { return QString::fromUtf8(name); }

const QString kCutShort = QStringLiteral("文件不完整，可能没有完整复制或下载");

[[noreturn]] void cutShort(const QString &detail)
{
    throw BadFile(kCutShort + QStringLiteral("（%1）").arg(detail));
}

[[noreturn]] void damaged(const QString &detail)
{
    throw BadFile(QStringLiteral("文件已损坏（%1）").arg(detail));
}

// Zip fields are little-endian, and these read them byte by byte, independent of host order.
quint16 u16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint16(b[0] | (b[1] << 8));
}

quint32 u32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

quint64 u64(const char *p) { return quint64(u32(p)) | (quint64(u32(p + 4)) << 32); }

// Returns an empty array for a negative offset or a failed seek, and may return fewer than n bytes
// at the end of the file. Callers check the size.
QByteArray readAt(QFile &f, qint64 at, qint64 n)
{
    if (at < 0 || !f.seek(at))
        return {};
    return f.read(n);
}

} // namespace

// Owns the z_stream. inflateEnd runs only when open records that inflateInit2 succeeded.
struct ZipArchive::Part::Inflater
{
    z_stream z{};
    bool open = false;
    ~Inflater()
    {
        if (open)
            inflateEnd(&z);
    }
};

ZipArchive::ZipArchive(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw BadFile(m_file.errorString());
    const qint64 size = m_file.size();

    // The end record sits in the last 22 bytes, after at most 64 KB of comment.
    const qint64 tailStart = std::max<qint64>(0, size - (22 + 0xFFFF));
    const QByteArray tail = readAt(m_file, tailStart, size - tailStart);
    qint64 end = -1;
    for (qsizetype i = tail.size() - 22; i >= 0; --i) {
        const char *p = tail.constData() + i;
        // The scan runs backward from the last spot a record fits. A signature is accepted only
        // when its stated comment length stays inside the file.
        if (std::memcmp(p, "PK\x05\x06", 4) == 0 && i + 22 + u16(p + 20) <= tail.size()) {
            end = tailStart + i;
            break;
        }
    }
    if (end < 0)
        cutShort(QStringLiteral("找不到压缩包的目录"));
    const char *e = tail.constData() + (end - tailStart);
    quint64 count = u16(e + 10);
    quint64 dirSize = u32(e + 12);
    quint64 dirStart = u32(e + 16);
    // Saturated fields mean the real values are in the zip64 end record.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirStart == 0xFFFFFFFF) {
        // A zip64 end record, found through the locator just before the end record.
        const QByteArray loc = readAt(m_file, end - 20, 20);
        if (loc.size() != 20 || std::memcmp(loc.constData(), "PK\x06\x07", 4) != 0)
            damaged(QStringLiteral("压缩包的目录无效"));
        const QByteArray rec = readAt(m_file, qint64(u64(loc.constData() + 8)), 56);
        if (rec.size() != 56 || std::memcmp(rec.constData(), "PK\x06\x06", 4) != 0)
            damaged(QStringLiteral("压缩包的目录无效"));
        count = u64(rec.constData() + 32);
        dirSize = u64(rec.constData() + 40);
        dirStart = u64(rec.constData() + 48);
    }
    // The directory must end before the end record. Comparing against end - dirStart avoids
    // overflowing dirStart + dirSize.
    if (dirStart > quint64(end) || dirSize > quint64(end) - dirStart)
        cutShort(QStringLiteral("压缩包的目录不完整"));
    if (dirSize > quint64(kMaxDirectory))
        damaged(QStringLiteral("压缩包的目录过大"));
    const QByteArray dir = readAt(m_file, qint64(dirStart), qint64(dirSize));
    if (dir.size() != qsizetype(dirSize))
        cutShort(QStringLiteral("压缩包的目录不完整"));

    const char *p = dir.constData();
    const char *const dirEnd = p + dir.size();
    // Each header is at least 46 bytes before its name, extra field and comment, and its length is
    // checked before any field is read.
    for (quint64 i = 0; i < count; ++i) {
        if (dirEnd - p < 46 || std::memcmp(p, "PK\x01\x02", 4) != 0)
            damaged(QStringLiteral("压缩包的目录无效"));
        Entry en;
        en.flags = u16(p + 8);
        en.method = u16(p + 10);
        en.crc = u32(p + 16);
        quint64 packed = u32(p + 20);
        quint64 unpacked = u32(p + 24);
        const quint16 nameLen = u16(p + 28);
        const quint16 extraLen = u16(p + 30);
        const quint16 commentLen = u16(p + 32);
        quint64 offset = u32(p + 42);
        if (dirEnd - p < 46 + nameLen + extraLen + commentLen)
            damaged(QStringLiteral("压缩包的目录无效"));
        en.name.assign(p + 46, nameLen);
        // Sizes too large for the directory's fields are in its zip64 field, in this order.
        const char *x = p + 46 + nameLen;
        const char *const xEnd = x + extraLen;
        // Walks the extra fields. The zip64 field, id 1, holds only the saturated values, in the
        // order uncompressed size, compressed size, offset.
        while (xEnd - x >= 4) {
            const quint16 id = u16(x);
            const quint16 len = u16(x + 2);
            if (xEnd - x - 4 < len)
                break;
            if (id == 0x0001) {
                const char *v = x + 4;
                const char *const vEnd = v + len;
                for (quint64 *field : {&unpacked, &packed, &offset})
                    if (*field == 0xFFFFFFFF && vEnd - v >= 8) {
                        *field = u64(v);
                        v += 8;
                    }
            }
            x += 4 + len;
        }
        // The 1 << 62 bound keeps the size positive as a qint64 and leaves headroom for arithmetic
        // on it.
        if (packed > quint64(size) || offset > quint64(size) || unpacked > (quint64(1) << 62))
            damaged(QStringLiteral("“%1”的位置无效").arg(partName(en.name)));
        en.packedSize = qint64(packed);
        en.size = qint64(unpacked);
        en.offset = qint64(offset);
        // Maps the exact name to its position. A duplicate name points the index at the later
        // entry.
        m_byName.insert(QByteArray::fromStdString(en.name), m_entries.size());
        m_entries.push_back(std::move(en));
        p += 46 + nameLen + extraLen + commentLen;
    }
}

ZipArchive::~ZipArchive() = default;

// Tries the exact name first, then scans for a case-insensitive match, taking the first in
// directory order.
const ZipArchive::Entry *ZipArchive::find(const std::string &name) const
{
    const auto it = m_byName.constFind(QByteArray::fromStdString(name));
    if (it != m_byName.cend())
        return &m_entries[*it];
    // Part names are compared without regard to letter case.
    const QByteArray wanted = QByteArray::fromStdString(name).toLower();
    for (const Entry &e : m_entries)
        if (QByteArray::fromStdString(e.name).toLower() == wanted)
            return &e;
    return nullptr;
}

std::unique_ptr<ZipArchive::Part> ZipArchive::open(const std::string &name, qint64 limit)
{
    const Entry *en = find(name);
    if (!en)
        return nullptr;
    const QString shown = partName(en->name);
    // Flag bit 0 marks an encrypted entry. Only methods 0 (stored) and 8 (deflate) are read.
    if (en->flags & 1)
        throw BadFile(QStringLiteral("“%1”已加密，无法读取").arg(shown));
    if (en->method != 0 && en->method != 8)
        throw BadFile(QStringLiteral("“%1”的压缩方式（%2）不受支持").arg(shown).arg(en->method));
    const QByteArray local = readAt(m_file, en->offset, 30);
    if (local.size() != 30)
        cutShort(QStringLiteral("“%1”缺少一部分").arg(shown));
    if (std::memcmp(local.constData(), "PK\x03\x04", 4) != 0)
        damaged(QStringLiteral("“%1”的位置无效").arg(shown));
    // The local header carries its own name and extra lengths at offsets 26 and 28. These can
    // differ from the directory's, so the data start comes from here.
    const qint64 dataStart = en->offset + 30 + u16(local.constData() + 26)
                             + u16(local.constData() + 28);
    if (dataStart + en->packedSize > m_file.size())
        cutShort(QStringLiteral("“%1”缺少一部分").arg(shown));
    return std::unique_ptr<Part>(new Part(m_file, *en, dataStart, limit));
}

ZipArchive::Part::Part(QFile &file, const Entry &entry, qint64 dataStart, qint64 limit)
    : m_file(file), m_entry(entry), m_pos(dataStart), m_packedLeft(entry.packedSize),
      m_limit(limit)
{
    m_crc = quint32(crc32(0, nullptr, 0));
    if (m_entry.method == 8) {
        m_z = std::make_unique<Inflater>();
        // Negative window bits select raw deflate with no zlib header, which is how zip stores
        // entries.
        if (inflateInit2(&m_z->z, -MAX_WBITS) != Z_OK)
            throw BadFile(QStringLiteral("无法解压“%1”").arg(partName(m_entry.name)));
        m_z->open = true;
        m_in.resize(kInputChunk);
    }
}

ZipArchive::Part::~Part() = default;

void ZipArchive::Part::fill()
{
    // Reads the next chunk of compressed bytes, or fewer when fewer remain, and throws if the file
    // ends first.
    const qint64 n = std::min<qint64>(qint64(m_in.size()), m_packedLeft);
    if (!m_file.seek(m_pos) || m_file.read(m_in.data(), n) != n)
        cutShort(QStringLiteral("“%1”缺少一部分").arg(partName(m_entry.name)));
    m_pos += n;
    m_packedLeft -= n;
    m_z->z.next_in = reinterpret_cast<Bytef *>(m_in.data());
    m_z->z.avail_in = uInt(n);
}

void ZipArchive::Part::finish()
{
    // m_done is set before the check, so later reads return 0 instead of reaching zlib again.
    m_done = true;
    if (m_crc != m_entry.crc || m_out != m_entry.size)
        damaged(QStringLiteral("“%1”的校验和不符").arg(partName(m_entry.name)));
}

size_t ZipArchive::Part::read(char *out, size_t max)
{
    if (m_done || max == 0)
        return 0;
    size_t got = 0;
    bool ended = false;
    if (m_entry.method == 0) {
        const qint64 n = std::min<qint64>(qint64(max), m_packedLeft);
        if (!m_file.seek(m_pos) || m_file.read(out, n) != n)
            cutShort(QStringLiteral("“%1”缺少一部分").arg(partName(m_entry.name)));
        m_pos += n;
        m_packedLeft -= n;
        got = size_t(n);
        ended = m_packedLeft == 0;
    } else {
        z_stream &z = m_z->z;
        z.next_out = reinterpret_cast<Bytef *>(out);
        // avail_out is a uInt, so very large requests are capped at 1 GiB per call.
        z.avail_out = uInt(std::min<size_t>(max, size_t(1) << 30));
        const uInt room = z.avail_out;
        // Loops until some output appears or the stream ends. Z_BUF_ERROR only means no progress
        // with the current input, so the next pass feeds more.
        while (z.avail_out == room) {
            if (z.avail_in == 0) {
                // The compressed bytes ran out before the deflate stream ended.
                if (m_packedLeft == 0)
                    damaged(QStringLiteral("“%1”的压缩数据不完整").arg(partName(m_entry.name)));
                fill();
            }
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                damaged(QStringLiteral("“%1”的压缩数据无效").arg(partName(m_entry.name)));
        }
        got = room - z.avail_out;
    }
    m_out += qint64(got);
    // The cap applies to the running total, so a part is refused as soon as its output passes
    // m_limit, before the data ends.
    if (m_out > m_limit)
        throw BadFile(QStringLiteral("其中的“%1”解压后超过%2，不是正常的表格文件")
                          .arg(partName(m_entry.name), sizeText(m_limit)));
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(out), uInt(got)));
    if (ended)
        finish();
    return got;
}

} // namespace sheets
