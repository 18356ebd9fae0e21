#include "xlsxreader.h"

#include "celltext.h"

#include <QFile>
#include <QHash>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <charconv>
#include <cstring>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace sheets {

namespace {

using sv = std::string_view;

// One tag of a document: its local name (prefix dropped), its attribute text, and the text
// that came before it.
struct Tag
{
    sv name;
    sv attrs;
    sv textBefore;
    bool closing = false;
    bool selfClosing = false;
};

class XmlScan
{
public:
    explicit XmlScan(sv doc) : m_p(doc.data()), m_end(doc.data() + doc.size()) {}

    bool next(Tag &t)
    {
        const char *textStart = m_p;
        for (;;) {
            const char *lt = static_cast<const char *>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            if (!lt)
                return false;
            if (m_end - lt >= 4 && std::memcmp(lt, "<!--", 4) == 0) {
                m_p = skipPast(lt, "-->");
                continue;
            }
            if (m_end - lt >= 9 && std::memcmp(lt, "<![CDATA[", 9) == 0) {
                // Rare in sheets; its text is dropped rather than misread.
                m_p = skipPast(lt, "]]>");
                continue;
            }
            if (m_end - lt >= 2 && (lt[1] == '?' || lt[1] == '!')) {
                m_p = skipPast(lt, ">");
                continue;
            }
            // The tag ends at the first '>' outside a quoted attribute value.
            const char *gt = nullptr;
            char quote = 0;
            for (const char *q = lt + 1; q < m_end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    gt = q;
                    break;
                }
            }
            if (!gt)
                throw std::runtime_error("unterminated tag");
            t.textBefore = sv(textStart, size_t(lt - textStart));
            const char *s = lt + 1;
            const char *e = gt;
            t.closing = *s == '/';
            if (t.closing)
                ++s;
            t.selfClosing = e > s && e[-1] == '/';
            if (t.selfClosing)
                --e;
            const char *n = s;
            while (n < e && !isSpace(*n))
                ++n;
            sv name(s, size_t(n - s));
            if (const size_t colon = name.find(':'); colon != sv::npos)
                name.remove_prefix(colon + 1);
            t.name = name;
            t.attrs = sv(n, size_t(e - n));
            m_p = gt + 1;
            return true;
        }
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    const char *skipPast(const char *from, sv what)
    {
        const sv rest(from, size_t(m_end - from));
        const size_t at = rest.find(what);
        if (at == sv::npos)
            throw std::runtime_error("unterminated markup");
        return from + at + what.size();
    }
    const char *m_p;
    const char *m_end;
};

// The raw value of an attribute by its local name ("id" finds "r:id").
sv attr(sv attrs, sv name)
{
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t' || attrs[i] == '\r'
                                    || attrs[i] == '\n'))
            ++i;
        const size_t eq = attrs.find('=', i);
        if (eq == sv::npos)
            return {};
        sv key = attrs.substr(i, eq - i);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.remove_suffix(1);
        if (const size_t colon = key.find(':'); colon != sv::npos)
            key.remove_prefix(colon + 1);
        size_t q = eq + 1;
        while (q < attrs.size() && attrs[q] != '"' && attrs[q] != '\'')
            ++q;
        if (q >= attrs.size())
            return {};
        const size_t close = attrs.find(attrs[q], q + 1);
        if (close == sv::npos)
            return {};
        if (key == name)
            return attrs.substr(q + 1, close - q - 1);
        i = close + 1;
    }
    return {};
}

int toInt(sv s, int fallback = -1)
{
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

void appendUtf8(std::string &out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string decodeEntities(sv raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == sv::npos) {
            out += raw[i];
            continue;
        }
        const sv ent = raw.substr(i + 1, semi - i - 1);
        if (ent == "amp") out += '&';
        else if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (!ent.empty() && ent[0] == '#') {
            unsigned cp = 0;
            const bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
            const sv digits = ent.substr(hex ? 2 : 1);
            std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            appendUtf8(out, cp);
        } else {
            out.append(raw.substr(i, semi - i + 1));
        }
        i = semi;
    }
    return out;
}

// A number's text as the sheet shows it. Plain decimals of up to 15 significant digits are
// taken as written; anything else goes through the double.
QString numberOf(sv v)
{
    bool plain = !v.empty() && v.size() <= 17;
    int digits = 0;
    bool dot = false;
    for (size_t i = 0; plain && i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !dot)
            dot = true;
        else if (!(c == '-' && i == 0))
            plain = false;
    }
    if (plain && digits <= 15 && !(v.size() > 1 && v[v.front() == '-'] == '0' && !dot)) {
        if (dot) {
            while (v.back() == '0')
                v.remove_suffix(1);
            if (v.back() == '.')
                v.remove_suffix(1);
        }
        if (v != "-0" && !v.empty() && v != "-")
            return QString::fromLatin1(v.data(), qsizetype(v.size()));
    }
    return numberText(std::strtod(std::string(v).c_str(), nullptr));
}

std::string readPart(const orcus::zip_archive &zip, const std::string &name)
{
    std::vector<unsigned char> buf;
    if (!zip.read_file_entry(name, buf))
        return {};
    return std::string(buf.begin(), buf.end());
}

// "worksheets/sheet1.xml" beside "xl/workbook.xml", or an absolute "/xl/...".
std::string partPath(sv target)
{
    if (!target.empty() && target.front() == '/')
        return std::string(target.substr(1));
    return "xl/" + std::string(target);
}

} // namespace

QString xmlText(sv raw)
{
    QString s = raw.find('&') == sv::npos
                    ? QString::fromUtf8(raw.data(), qsizetype(raw.size()))
                    : QString::fromStdString(decodeEntities(raw));
    if (!s.contains(QLatin1String("_x")))
        return s;
    qsizetype at = s.indexOf(QLatin1String("_x"));
    while (at >= 0 && at + 7 <= s.size()) {
        bool ok = false;
        const ushort code = s.mid(at + 2, 4).toUShort(&ok, 16);
        if (ok && s[at + 6] == u'_') {
            s.replace(at, 7, QChar(code));
            at = s.indexOf(QLatin1String("_x"), at + 1);
        } else {
            at = s.indexOf(QLatin1String("_x"), at + 2);
        }
    }
    return s;
}

Sheet readXlsxCells(const QString &path, int columns)
{
    const QByteArray file = QFile::encodeName(path);
    orcus::zip_archive_stream_fd stream(file.constData());
    orcus::zip_archive zip(&stream);
    zip.load();

    // The workbook: its sheets, the one active when it opens, and its date system.
    const std::string workbook = readPart(zip, "xl/workbook.xml");
    if (workbook.empty())
        throw std::runtime_error("no xl/workbook.xml");
    std::vector<std::string> sheetIds;
    int activeTab = 0;
    bool from1904 = false;
    {
        XmlScan x(workbook);
        Tag t;
        while (x.next(t)) {
            if (t.closing)
                continue;
            if (t.name == "sheet")
                sheetIds.emplace_back(attr(t.attrs, "id"));
            else if (t.name == "workbookView")
                activeTab = std::max(0, toInt(attr(t.attrs, "activeTab"), 0));
            else if (t.name == "workbookPr") {
                const sv d = attr(t.attrs, "date1904");
                from1904 = d == "1" || d == "true";
            }
        }
    }
    if (sheetIds.empty())
        throw std::runtime_error("no sheet");
    const std::string wanted = sheetIds[size_t(std::min<int>(activeTab, int(sheetIds.size()) - 1))];
    std::string sheetPart;
    {
        const std::string rels = readPart(zip, "xl/_rels/workbook.xml.rels");
        XmlScan x(rels);
        Tag t;
        while (x.next(t))
            if (!t.closing && t.name == "Relationship" && attr(t.attrs, "Id") == wanted)
                sheetPart = partPath(attr(t.attrs, "Target"));
    }
    if (sheetPart.empty())
        throw std::runtime_error("sheet part not found");

    // Shared strings: the texts of rich runs joined, phonetic guides left out.
    std::vector<QString> strings;
    {
        const std::string sst = readPart(zip, "xl/sharedStrings.xml");
        XmlScan x(sst);
        Tag t;
        QString cur;
        bool inT = false;
        int phonetic = 0;
        while (x.next(t)) {
            if (t.name == "t") {
                if (t.closing && inT && phonetic == 0)
                    cur += xmlText(t.textBefore);
                inT = !t.closing && !t.selfClosing;
            } else if (t.name == "rPh") {
                if (!t.selfClosing)
                    phonetic += t.closing ? -1 : 1;
            } else if (t.name == "si") {
                if (t.closing) {
                    strings.push_back(cur);
                    cur.clear();
                } else if (t.selfClosing) {
                    strings.emplace_back();
                }
            }
        }
    }

    // Styles: which cell formats show dates.
    std::vector<bool> dateXf;
    {
        const std::string styles = readPart(zip, "xl/styles.xml");
        XmlScan x(styles);
        Tag t;
        QHash<int, std::string> codes;
        bool inCellXfs = false;
        while (x.next(t)) {
            if (t.name == "numFmt" && !t.closing)
                codes.insert(toInt(attr(t.attrs, "numFmtId")),
                             decodeEntities(attr(t.attrs, "formatCode")));
            else if (t.name == "cellXfs")
                inCellXfs = !t.closing && !t.selfClosing;
            else if (t.name == "xf" && inCellXfs && !t.closing) {
                const int id = toInt(attr(t.attrs, "numFmtId"), 0);
                dateXf.push_back(isDateFormat(id, codes.value(id)));
            }
        }
    }

    const std::string xml = readPart(zip, sheetPart);
    if (xml.empty())
        throw std::runtime_error("empty sheet part");
    Sheet out;
    out.reserveColumns(columns);
    XmlScan x(xml);
    Tag t;
    int row = 0;
    int col = 0;
    bool inCell = false;
    bool skipCell = false;
    sv type;
    int xf = 0;
    sv value;
    QString inlineText;
    bool inInline = false;
    while (x.next(t)) {
        const sv n = t.name;
        if (n == "row" && !t.closing) {
            row = toInt(attr(t.attrs, "r"), row + 1);
            col = 0;
        } else if (n == "c" && !t.closing) {
            const sv ref = attr(t.attrs, "r");
            if (!ref.empty()) {
                int c = 0;
                size_t i = 0;
                for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
                    c = c * 26 + (ref[i] - 'A' + 1);
                col = c;
                if (i < ref.size())
                    row = toInt(ref.substr(i), row);
            } else {
                ++col;
            }
            skipCell = col > columns || t.selfClosing;
            inCell = !t.selfClosing;
            if (!skipCell) {
                type = attr(t.attrs, "t");
                xf = toInt(attr(t.attrs, "s"), 0);
                value = {};
                inlineText.clear();
            }
        } else if (!inCell || skipCell) {
            if (n == "c" && t.closing)
                inCell = false;
            continue;
        } else if (n == "v" && t.closing) {
            value = t.textBefore;
        } else if (n == "is") {
            inInline = !t.closing;
        } else if (n == "t" && t.closing && inInline) {
            inlineText += xmlText(t.textBefore);
        } else if (n == "c" && t.closing) {
            inCell = false;
            QString text;
            if (type == "s") {
                const int i = toInt(value);
                if (i >= 0 && size_t(i) < strings.size())
                    text = strings[size_t(i)];
            } else if (type == "inlineStr") {
                text = inlineText;
            } else if (type == "str" || type == "e") {
                text = xmlText(value);
            } else if (type == "b") {
                text = value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == "d") {
                QString iso = xmlText(value);
                iso.replace(u'T', u' ');
                text = iso.endsWith(QLatin1String(" 00:00:00")) ? iso.left(10) : iso;
            } else if (!value.empty()) {
                const bool date = xf >= 0 && size_t(xf) < dateXf.size() && dateXf[size_t(xf)];
                text = date ? serialDateText(std::strtod(std::string(value).c_str(), nullptr),
                                             from1904)
                            : numberOf(value);
            }
            if (!text.isEmpty() && row > 0 && col > 0)
                out.set(row, col, std::move(text));
        }
    }
    return out;
}

} // namespace sheets
