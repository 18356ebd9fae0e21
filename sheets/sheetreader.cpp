/*
 * Opens a spreadsheet file of any supported kind and returns its first columns as a Sheet, turning
 * each BadFile into one store::Error that names the file. The file's first bytes choose the
 * reader: freexl for legacy .xls, ODS or XLSX for zip packages, CSV for anything else, with the
 * suffix consulted only where the content leaves the choice open. Sheet keeps all cell text in one
 * string with an offset and length per cell and charges each addition against a byte limit, so an
 * oversized file fails early. CSV is read twice in 1 MiB pieces: once to choose between UTF-8 and
 * GB18030, then to decode and parse.
 */
#include "sheetreader.h"

#include "celltext.h"
#include "exchange.h"
#include "xlsxreader.h"
#include "ziparchive.h"

#include "store/error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <freexl.h>

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <exception>
#include <functional>
#include <memory>

namespace sheets {

// Whole units rounded down: 1.5 MiB gives "1 MB", and anything under 1 KiB still gives "1 KB".
QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(std::max<qint64>(1, bytes >> 10));
}

// Cells form a row-major grid m_columns wide of slots into the shared m_text; outside the grid, or
// a slot of size 0, reads as empty.
QString Sheet::text(int row, int column) const
{
    if (row < 1 || row > m_rows || column < 1 || column > m_columns)
        return {};
    const Slot s = m_cells[qsizetype(row - 1) * m_columns + column - 1];
    return s.size == 0 ? QString() : m_text.mid(s.at, s.size);
}

qint64 Sheet::bytes() const
{
    // An estimate: two bytes per UTF-16 character, the slot grid, and whatever countBeside has
    // been charged.
    return 2 * m_text.size() + qint64(sizeof(Slot)) * m_cells.size() + m_beside;
}

void Sheet::tooLarge() const
{
    throw BadFile(QStringLiteral("表格的内容超过%1，无法一次导入，请把它分成几个文件")
                      .arg(sizeText(m_limit)));
}

void Sheet::checkRoom(qint64 more) const
{
    if (bytes() + more > m_limit)
        tooLarge();
}

void Sheet::countBeside(qint64 more)
{
    checkRoom(more);
    m_beside += more;
}

void Sheet::set(int row, int column, const QString &text)
{
    // Rows below 1 and columns outside 1..m_columns are dropped; rows past kMaxRows throw. The
    // cost of the text and any new rows of slots is checked before anything changes, so a refused
    // call leaves the Sheet as it was.
    if (row < 1 || column < 1 || column > m_columns)
        return;
    if (row > kMaxRows)
        throw BadFile(QStringLiteral("工作表超过%1行").arg(kMaxRows));
    qint64 more = 2 * text.size();
    if (row > m_rows)
        more += (qint64(row) * m_columns - m_cells.size()) * qint64(sizeof(Slot));
    checkRoom(more);
    if (row > m_rows) {
        const qsizetype cells = qsizetype(row) * m_columns;
        // Grown by doubling: rows come one at a time.
        if (cells > m_cells.capacity())
            m_cells.reserve(std::max(cells, 2 * m_cells.capacity()));
        m_cells.resize(cells);
        m_rows = row;
    }
    Slot &s = m_cells[qsizetype(row - 1) * m_columns + column - 1];
    // Text is only appended: setting a cell again points its slot at the new copy.
    s.at = quint32(m_text.size());
    s.size = quint32(text.size());
    m_text += text;
}

namespace {

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

[[noreturn]] void unreadable(const QString &path, const QString &reason)
{
    throw store::Error(QStringLiteral("无法读取文件“%1”：%2").arg(fileName(path), reason));
}

// Only worksheet 0 is read, up to the lesser of its width and `columns`.
Sheet readXls(const QString &path, int columns, const ReadLimits &limits)
{
    const void *handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Closes the handle on every way out, including the throws below.
    struct Close
    {
        const void *h;
        ~Close() { if (h) freexl_close(h); }
    } close{handle};
    if (rc != FREEXL_OK)
        throw BadFile(QStringLiteral("不是有效的XLS文件（错误 %1）").arg(rc));
    unsigned rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        throw BadFile(QStringLiteral("文件中没有工作表"));
    Sheet out;
    out.reserveColumns(columns);
    out.setLimit(limits.keptBytes);
    const unsigned short last = std::min<unsigned short>(cols, ushort(columns));
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < last; ++c) {
            FreeXL_CellValue v;
            // Cells freexl cannot read are skipped, as are types not listed here.
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            // The file holds a binary floating-point number: beyond 15 digits it has none.
            case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            default: continue;
            }
            out.set(int(r) + 1, c + 1, text);
        }
    }
    return out;
}

// CSV text given piece by piece; each field of the first `columns` columns (all when 0) goes
// to the sink with its row and column, counted from 1.
class CsvParser
{
public:
    using Sink = std::function<void(int row, int column, const QString &field)>;
    // Longest field accepted, in characters; a longer one means the file is not a sheet.
    static constexpr qsizetype kMaxField = qsizetype(1) << 20;

    CsvParser(int columns, Sink sink) : m_columns(columns), m_sink(std::move(sink)) {}

    // Records complete so far.
    int rowsDone() const { return m_row - 1; }

    // A quote opens a quoted field only as its first character, elsewhere it is kept as text.
    // Inside quotes, commas and line ends are kept and "" is one quote; after the closing quote
    // the field goes on unquoted, so "ab"c reads as abc. CR, LF and CR LF each end a record.
    void feed(QStringView text)
    {
        for (const QChar c : text) {
            if (m_quotePending) {
                // A quote inside a quoted field: doubled it is one quote, else the field's end.
                m_quotePending = false;
                if (c == u'"') {
                    add(c);
                    continue;
                }
                m_quoted = false;
            }
            // The LF of a CR LF pair was already counted by the CR.
            if (m_crPending) {
                m_crPending = false;
                if (c == u'\n')
                    continue;
            }
            if (m_quoted) {
                if (c == u'"')
                    m_quotePending = true;
                else
                    add(c);
                continue;
            }
            if (c == u'"' && !m_fieldStarted) {
                m_quoted = true;
                m_fieldStarted = true;
            } else if (c == u',') {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                m_crPending = c == u'\r';
                endField();
                endRow();
            } else {
                add(c);
                m_fieldStarted = true;
            }
        }
    }

    // Ends a last record that has no closing line break; after a trailing break nothing is
    // pending, so no empty record is added. A quoted field left open ends with what it holds.
    void finish()
    {
        if (m_quotePending) {
            m_quotePending = false;
            m_quoted = false;
        }
        if (m_fieldStarted || m_column > 1 || !m_field.isEmpty()) {
            endField();
            endRow();
        }
    }

private:
    // Characters of unwanted columns are dropped, so those columns never reach the size limit.
    void add(QChar c)
    {
        if (m_columns > 0 && m_column > m_columns)
            return;
        if (m_field.size() >= kMaxField)
            throw BadFile(QStringLiteral("第%1行的%2列超过%3个字符，不是正常的表格文件")
                              .arg(m_row).arg(columnLetter(m_column)).arg(kMaxField));
        m_field += c;
    }
    void endField()
    {
        if (m_columns == 0 || m_column <= m_columns)
            m_sink(m_row, m_column, m_field);
        m_field.clear();
        m_fieldStarted = false;
        ++m_column;
    }
    void endRow()
    {
        ++m_row;
        m_column = 1;
    }

    int m_columns;
    Sink m_sink;
    QString m_field;
    int m_row = 1;
    int m_column = 1;
    bool m_quoted = false;
    bool m_quotePending = false;
    bool m_crPending = false;
    bool m_fieldStarted = false;
};

// Finds the first byte that cannot belong to text of one encoding, fed piece by piece.
class EncodingCheck
{
public:
    enum Encoding { Utf8, Gb18030 };
    explicit EncodingCheck(Encoding e) : m_encoding(e) {}

    // The offset in `bytes` where the first bad sequence starts, or -1. A sequence left open
    // at the end is finished by the next piece.
    qsizetype firstBad(QByteArrayView bytes)
    {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (m_have == 0)
                m_start = i;
            m_seq[m_have++] = b;
            const int state = m_encoding == Utf8 ? utf8() : gb18030();
            // A sequence begun in an earlier piece has a negative m_start, so its bad byte is
            // reported at 0.
            if (state < 0)
                return std::max<qsizetype>(0, m_start);
            if (state == 1)
                m_have = 0;
        }
        m_start = -1 - m_have; // an open sequence began in this piece
        return -1;
    }
    // True when the text ended inside a sequence.
    bool open() const { return m_have > 0; }

private:
    // 1: a complete character; 0: more bytes needed; -1: not this encoding.
    int utf8() const
    {
        const unsigned char b0 = m_seq[0];
        if (m_have == 1) {
            if (b0 < 0x80)
                return 1;
            // Lead bytes C2..F4 open a 2- to 4-byte sequence; C0, C1, F5 and above, and a stray
            // continuation byte are refused.
            return b0 >= 0xC2 && b0 <= 0xF4 ? 0 : -1;
        }
        const unsigned char b = m_seq[m_have - 1];
        if ((b & 0xC0) != 0x80)
            return -1;
        if (m_have == 2) {
            // No overlong forms, surrogates or code points beyond U+10FFFF.
            if ((b0 == 0xE0 && b < 0xA0) || (b0 == 0xED && b > 0x9F) || (b0 == 0xF0 && b < 0x90)
                || (b0 == 0xF4 && b > 0x8F))
                return -1;
        }
        const int length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        return m_have == length ? 1 : 0;
    }
    int gb18030() const
    {
        const unsigned char b0 = m_seq[0];
        if (m_have == 1) {
            if (b0 < 0x80)
                return 1;
            return b0 >= 0x81 && b0 <= 0xFE ? 0 : -1;
        }
        const unsigned char b1 = m_seq[1];
        if (m_have == 2) {
            if ((b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0x80 && b1 <= 0xFE))
                return 1;
            return b1 >= 0x30 && b1 <= 0x39 ? 0 : -1;
        }
        if (m_have == 3)
            return m_seq[2] >= 0x81 && m_seq[2] <= 0xFE ? 0 : -1;
        if (m_seq[3] < 0x30 || m_seq[3] > 0x39)
            return -1;
        // Four-byte codes stand for the rest of Unicode: the BMP's and the planes above it.
        const long linear = (((b0 - 0x81) * 10L + (b1 - 0x30)) * 126 + (m_seq[2] - 0x81)) * 10
                            + (m_seq[3] - 0x30);
        return linear <= 39419 || (linear >= 189000 && linear <= 1237575) ? 1 : -1;
    }

    Encoding m_encoding;
    unsigned char m_seq[4] = {};
    // Bytes of the open sequence; at most 4, since each state is settled by the fourth byte.
    int m_have = 0;
    qsizetype m_start = 0;
};

constexpr qint64 kCsvChunk = 1 << 20;

// Whether the whole file is UTF-8; read through once, a piece at a time.
bool isUtf8(QFile &f)
{
    EncodingCheck check(EncodingCheck::Utf8);
    QByteArray piece;
    f.seek(0);
    while (!(piece = f.read(kCsvChunk)).isEmpty())
        if (check.firstBad(piece) >= 0)
            return false;
    return !check.open();
}

Sheet readCsv(const QString &path, int columns, const ReadLimits &limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BadFile(f.errorString());
    // The whole file is checked first so one decoder serves every piece; anything not entirely
    // UTF-8 is read as GB18030.
    const bool utf8 = isUtf8(f);
    QStringDecoder decoder(utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030"));
    if (!decoder.isValid())
        throw BadFile(QStringLiteral("系统缺少GB18030编码，无法读取此CSV文件"));
    Sheet out;
    out.reserveColumns(columns);
    out.setLimit(limits.keptBytes);
    // Empty fields are not stored, since a cell never set already reads as empty.
    CsvParser parser(columns, [&](int row, int column, const QString &field) {
        if (!field.isEmpty())
            out.set(row, column, field);
    });
    EncodingCheck check(EncodingCheck::Gb18030);
    bool first = true;
    f.seek(0);
    QByteArray piece;
    while (!(piece = f.read(kCsvChunk)).isEmpty()) {
        const qsizetype bad = utf8 ? -1 : check.firstBad(piece);
        // Only bytes before the first bad one are decoded and parsed, so rowsDone() counts the
        // records before it and the error names its line. The decoder holds a character split
        // across pieces until the next piece.
        QString text = decoder.decode(QByteArrayView(piece).first(bad < 0 ? piece.size() : bad));
        // A byte-order mark is dropped only at the very start of the file.
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = false;
        parser.feed(text);
        if (bad >= 0)
            throw BadFile(QStringLiteral("第%1行有不能识别的字节：文件既不是有效的UTF-8文本，"
                                         "也不是有效的GB18030文本")
                              .arg(parser.rowsDone() + 1));
    }
    // Text ending in the middle of a GB18030 code is refused the same way.
    if (!utf8 && check.open())
        throw BadFile(QStringLiteral("第%1行有不能识别的字节：文件既不是有效的UTF-8文本，"
                                     "也不是有效的GB18030文本")
                          .arg(parser.rowsDone() + 1));
    parser.finish();
    return out;
}

} // namespace

// All columns are kept, empty fields included: "a,,b\nc" gives [a, "", b] and [c]. Each record has
// at least one field, so rows keep their numbering without gaps.
std::vector<QStringList> parseCsv(const QString &text)
{
    std::vector<QStringList> rows;
    CsvParser parser(0, [&](int row, int column, const QString &field) {
        if (size_t(row) > rows.size())
            rows.resize(size_t(row));
        QStringList &r = rows[size_t(row - 1)];
        if (r.size() < column)
            r.resize(column);
        r[column - 1] = field;
    });
    parser.feed(text);
    parser.finish();
    return rows;
}

namespace {

Sheet readAny(const QString &path, int columns, const ReadLimits &limits)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw BadFile(QStringLiteral("文件不存在"));
    if (info.isDir())
        throw BadFile(QStringLiteral("这是一个文件夹"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BadFile(f.errorString());
    const QByteArray head = f.read(100);
    f.close();
    const QString suffix = info.suffix().toLower();
    // The content decides where it is clear: a renamed file still opens.
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return readXls(path, columns, limits);
    if (head.startsWith("PK\x03\x04")) {
        // An ODS package names its media type near its start; any other zip is read as XLSX unless
        // its suffix is ods.
        const bool ods = head.contains("opendocument.spreadsheet") || suffix == u"ods";
        // The cells alone, read as they inflate.
        return ods ? readOdsCells(path, columns, limits) : readXlsxCells(path, columns, limits);
    }
    // A workbook suffix on content matching neither head is refused, not read as CSV; every other
    // file is tried as CSV.
    if (suffix == u"xlsx" || suffix == u"ods" || suffix == u"xls")
        throw BadFile(QStringLiteral("文件内容不是%1格式").arg(suffix.toUpper()));
    return readCsv(path, columns, limits);
}

} // namespace

Sheet readSheet(const QString &path, int columns, const ReadLimits &limits)
{
    // Only BadFile becomes a store::Error with the file's name; other exceptions pass through
    // unchanged.
    try {
        return readAny(path, columns, limits);
    } catch (const BadFile &e) {
        unreadable(path, e.text());
    }
}

} // namespace sheets
