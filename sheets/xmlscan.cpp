/*
 * Pulls tags one at a time out of an XML part held in a sliding buffer. next finds the next '<',
 * passes over comments, CDATA, declarations and processing instructions, and fills a Tag whose
 * views point into m_buf. refill drops everything before m_pos, appends up to kChunk bytes from
 * the part and shifts the caller's search position to match. That drop is why a Tag is only valid
 * until the next call. A scanner built from a string has all its input at once and never refills.
 * The free functions then take attributes, integers and decoded text out of those views.
 */
#include "xmlscan.h"

#include "sheetreader.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace sheets {

namespace {

using sv = std::string_view;

// Bytes requested from the part on each refill.
constexpr size_t kChunk = 256 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Encodes a code point as 1 to 4 UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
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

} // namespace

XmlScan::XmlScan(ZipArchive::Part &part) : m_part(&part) {}

// The document is already complete, so refill returns false at once. m_part stays null, and next
// uses that to choose which error to throw.
XmlScan::XmlScan(sv document) : m_buf(document), m_eof(true) {}

bool XmlScan::refill(size_t &from)
{
    if (m_eof)
        return false;
    // Unread bytes beyond kMaxRun mean one text-plus-tag run longer than any cell allows. The
    // check runs before each read, so the buffer stays near kMaxRun + kChunk.
    if (m_buf.size() - m_pos > kMaxRun)
        throw BadFile(QStringLiteral("其中的“%1”有超过%2的一段文字或标记，不是正常的表格文件")
                          .arg(QString::fromStdString(m_part->name()), sizeText(kMaxRun)));
    m_buf.erase(0, m_pos);
    // from is an index into m_buf and has to move with the erased prefix.
    from -= m_pos;
    m_pos = 0;
    const size_t old = m_buf.size();
    m_buf.resize(old + kChunk);
    const size_t n = m_part->read(m_buf.data() + old, kChunk);
    m_buf.resize(old + n);
    m_eof = n == 0;
    return n > 0;
}

// from is where the search for '<' resumes. m_pos stays at the start of the text before the tag,
// so textBefore can span several refills.
bool XmlScan::next(Tag &t)
{
    size_t from = m_pos;
    for (;;) {
        const size_t lt = m_buf.find('<', from);
        if (lt == std::string::npos) {
            from = m_buf.size();
            if (!refill(from))
                return false;
            continue;
        }
        // Enough of the markup to tell a comment or a CDATA section from a tag.
        if (m_buf.size() - lt < 9 && !m_eof) {
            from = lt;
            refill(from);
            continue;
        }
        const sv rest = sv(m_buf).substr(lt);
        size_t end = std::string::npos;
        bool skip = true;
        if (rest.starts_with("<!--")) {
            end = m_buf.find("-->", lt + 4);
            if (end != std::string::npos)
                end += 3;
        } else if (rest.starts_with("<![CDATA[")) {
            // Rare in sheets; its text is dropped rather than misread.
            end = m_buf.find("]]>", lt + 9);
            if (end != std::string::npos)
                end += 3;
        } else if (rest.size() >= 2 && (rest[1] == '?' || rest[1] == '!')) {
            end = m_buf.find('>', lt);
            if (end != std::string::npos)
                end += 1;
        } else {
            skip = false;
            // The tag ends at the first '>' outside a quoted attribute value.
            char quote = 0;
            // After a refill this scan restarts at lt + 1, so quote state never carries over.
            for (size_t q = lt + 1; q < m_buf.size(); ++q) {
                const char c = m_buf[q];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    end = q + 1;
                    break;
                }
            }
        }
        if (end == std::string::npos) {
            from = lt;
            // With no more input the markup never ends. A string-built scanner has no part name to
            // report and throws a plain runtime_error.
            if (!refill(from)) {
                if (!m_part)
                    throw std::runtime_error("unterminated markup");
                throw BadFile(QStringLiteral("其中的“%1”不完整（标记没有结束）")
                                  .arg(QString::fromStdString(m_part->name())));
            }
            continue;
        }
        if (skip) {
            from = end;
            continue;
        }
        const char *s = m_buf.data() + lt + 1;
        const char *e = m_buf.data() + end - 1;
        t.textBefore = sv(m_buf.data() + m_pos, lt - m_pos);
        // "<x:row r="1"/>" gives closing false, selfClosing true, the name "row" and the attrs "
        // r="1"".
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
        m_pos = end;
        return true;
    }
}

// Walks key="value" pairs, with either quote character, stripping any prefix from each key. The
// first match wins, the value stays entity-encoded, and malformed text ends the search with an
// empty view.
sv attr(sv attrs, sv name)
{
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && isSpace(attrs[i]))
            ++i;
        const size_t eq = attrs.find('=', i);
        if (eq == sv::npos)
            return {};
        sv key = attrs.substr(i, eq - i);
        while (!key.empty() && isSpace(key.back()))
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

// The whole text must parse: "12" gives 12, while "12a", "" or an out-of-range value give
// fallback.
int toInt(sv s, int fallback)
{
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

// Handles the five named entities and numeric references ("&#x41;" gives "A"). Unknown named
// entities and an '&' with no later ';' are copied as written.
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

// Text without '&' is converted directly, with no decoding pass.
QString plainXmlText(sv raw)
{
    return raw.find('&') == sv::npos ? QString::fromUtf8(raw.data(), qsizetype(raw.size()))
                                     : QString::fromStdString(decodeEntities(raw));
}

// Replaces each "_xHHHH_" with that UTF-16 unit: "a_x0041_b" gives "aAb".
QString xmlText(sv raw)
{
    QString s = plainXmlText(raw);
    if (!s.contains(QLatin1String("_x")))
        return s;
    qsizetype at = s.indexOf(QLatin1String("_x"));
    // at + 7 <= size ensures the whole 7-character escape is present. After a replacement the
    // search resumes past the new character, and a non-escape skips the 2 characters of "_x".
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

} // namespace sheets
