/*
 * Reads and writes single keys of an INI file stored as GB18030, converting through iconv. Every
 * read and every write rereads the whole file. A write edits the list of lines in memory and saves
 * all of it with CRLF line ends through QSaveFile. Text that cannot be converted raises
 * store::Error, so it is refused rather than altered.
 */
#include "inifile.h"
#include "error.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace store {

namespace {
// Converts between two encodings; empty when a character cannot be converted, so no byte
// is ever dropped or passed through unconverted.
std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &in)
{
    // iconv_open returns (iconv_t)-1 when it does not support this pair of encodings; nothing is
    // converted then.
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    // Starts with four output bytes per input byte plus some slack; the buffer doubles on E2BIG.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    size_t used = 0;
    bool ok = true;
    while (srcLeft > 0) {
        char *dst = out.data() + used;
        size_t dstLeft = size_t(out.size()) - used;
        // iconv moves src, srcLeft, dst and dstLeft itself, so after E2BIG the loop resumes where
        // it stopped. `used` is worked out before the resize, so the bytes already written are
        // kept.
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        used = size_t(out.size()) - dstLeft;
        if (r != size_t(-1))
            continue;
        // Any other failure, such as an invalid or incomplete sequence, ends the conversion with
        // no result.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        out.resize(out.size() * 2);
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    // Trims the buffer down to the bytes actually written.
    out.resize(qsizetype(used));
    return out;
}

QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    // A line that starts with "[" but has no "]" still counts as a section line for isSection, yet
    // names none. The keys below it belong to no section.
    if (t.startsWith(u'[') && t.contains(u']'))
        return t.mid(1, t.indexOf(u']') - 1).trimmed();
    return {};
}

bool isSection(const QString &line) { return line.trimmed().startsWith(u'['); }

QStringList readLines(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as no lines, so read() returns its fallback and write()
    // creates the file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text;
    try {
        text = fromGb18030(f.readAll());
    } catch (const Error &) {
        throw Error(QStringLiteral("无法读取“%1”：文件中有不是GB2312（GB18030）编码的文字。"
                                   "请用记事本等工具修正该文件，或者删除它以恢复默认设置。")
                        .arg(path));
    }
    // A final line break would leave an empty last line; it is dropped, so each write does not add
    // a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Key of a "key=value" line, or a null string.
QString keyOf(const QString &line)
{
    const int eq = line.indexOf(u'=');
    // Lines without "=" and comment lines starting with ";" give a null key. Callers check isNull,
    // because a null key would otherwise match an empty key.
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return {};
    return line.left(eq).trimmed();
}
} // namespace

QByteArray toGb18030(const QString &text)
{
    if (auto bytes = convert("GB18030", "UTF-8", text.toUtf8()))
        return *bytes;
    throw Error(QStringLiteral("文字“%1”无法转换为GB2312（GB18030）编码").arg(text));
}

QString fromGb18030(const QByteArray &bytes)
{
    if (auto utf8 = convert("UTF-8", "GB18030", bytes))
        return QString::fromUtf8(*utf8);
    throw Error(QStringLiteral("文字不是有效的GB2312（GB18030）编码"));
}

QString IniFile::read(const QString &section, const QString &key, const QString &fallback) const
{
    bool inSection = false;
    for (const QString &line : readLines(m_path)) {
        if (isSection(line)) {
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first matching key wins, and a section name that appears twice is searched in both
        // places.
        if (inSection && keyOf(line).compare(key, Qt::CaseInsensitive) == 0 && !keyOf(line).isNull())
            return line.mid(line.indexOf(u'=') + 1).trimmed();
    }
    return fallback;
}

void IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    // Only the first section of that name is searched: the loop stops at the next section header
    // and records it as the place to insert.
    QStringList lines = readLines(m_path);
    const QString entry = key + u'=' + value;
    int sectionStart = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        if (isSection(lines[i])) {
            if (sectionStart >= 0) {
                insertAt = i;
                break;
            }
            if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
            continue;
        }
        if (sectionStart >= 0 && !keyOf(lines[i]).isNull()
            && keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            // With no such section, the header and the entry are appended at the end of the file.
            lines << u'[' + section + u']' << entry;
        } else {
            if (insertAt < 0)
                insertAt = int(lines.size());
            // Keep a blank line that separates sections after the new key.
            while (insertAt - 1 > sectionStart && lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, entry);
        }
    }
    // Encoding happens before the file is opened, so a value that cannot be encoded throws and
    // leaves the file untouched.
    const QByteArray bytes = toGb18030(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The new text goes to a temporary file that replaces the old one only once it is
    // complete, so a power cut leaves either the old file or the new one, never an empty one.
    QSaveFile f(m_path);
    // A failed open, a short write or a failed commit throws, with the path as the error's
    // subject. An uncommitted QSaveFile discards its temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Error(QStringLiteral("Unable to write to %1").arg(m_path), ErrorKind::SettingsFile,
                    {}, m_path);
}

} // namespace store
