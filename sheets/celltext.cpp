/*
 * Turns raw cell contents into the text a sheet would show. It trims blanks, formats doubles to at
 * most 15 significant digits without an exponent, and normalises the decimal text a file stores.
 * It also counts significant digits, spots date number formats and renders serial day numbers as
 * dates. The functions keep no state: writtenNumber and serialDateText hand input they don't
 * format themselves to numberText, and serialDateText ends in dateTimeText.
 */
#include "celltext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sheets {

namespace {
bool isBlank(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }
} // namespace

QString trimmedCell(const QString &text)
{
    // Walks inward from both ends; an all-blank string meets in the middle and gives empty text,
    // and text with nothing to trim comes back unchanged.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

QString numberText(double value)
{
    // NaN and infinities have no sheet text and give an empty string.
    if (!std::isfinite(value))
        return {};
    char buf[64];
    const double a = std::fabs(value);
    if (a >= 1e15 && a < 1e30) {
        // Beyond 15 digits a sheet keeps no more: the 15 it has, then zeros, never an
        // exponent (a card number typed as a number reads back as digits).
        std::snprintf(buf, sizeof buf, "%.14e", value);
        const QString e = QString::fromLatin1(buf);
        const qsizetype ePos = e.indexOf(u'e');
        // Example: 1234567890123456789 prints as 1.23456789012346e+18; its 15 mantissa digits are
        // padded with zeros to exp + 1 = 19 places, giving 1234567890123460000, and the stripped
        // sign is put back at the end.
        QString digits = e.left(ePos).remove(u'.').remove(u'-');
        const int exp = e.mid(ePos + 1).toInt();
        digits = digits.leftJustified(exp + 1, u'0');
        return value < 0 ? u'-' + digits : digits;
    }
    // %.15g rounds to 15 significant digits and drops trailing zeros, so 2.4999999999999996 prints
    // 2.5; it uses an exponent only below 1e-4 or from 1e15 up after rounding.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    if (!s.contains(u'e'))
        return s;
    // Small fractions: plain decimals, still 15 significant digits.
    const int exp = int(std::floor(std::log10(a)));
    // Enough decimals for 15 significant digits: 1.2345e-05 has exp -5, so 19 decimals, trimmed to
    // 0.000012345; numbers from 1e30 up get 0 decimals, and precision stops at 40.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(14 - exp, 0, 40), value);
    s = QString::fromLatin1(buf);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString writtenNumber(std::string_view v)
{
    const size_t n = v.size();
    size_t i = 0;
    const bool negative = n > 0 && v[0] == '-';
    if (n > 0 && (v[0] == '-' || v[0] == '+'))
        i = 1;
    const auto digitsFrom = [&](size_t at) {
        while (at < n && v[at] >= '0' && v[at] <= '9')
            ++at;
        return at;
    };
    const size_t intStart = i;
    const size_t intEnd = digitsFrom(intStart);
    size_t fracStart = intEnd;
    size_t fracEnd = intEnd;
    if (intEnd < n && v[intEnd] == '.') {
        fracStart = intEnd + 1;
        fracEnd = digitsFrom(fracStart);
    }
    // An exponent, a second point, any other character, or no digit at all sends the text through
    // strtod and numberText instead.
    if (fracEnd != n || (intEnd == intStart && fracEnd == fracStart))
        return numberText(std::strtod(std::string(v).c_str(), nullptr));

    std::string_view whole = v.substr(intStart, intEnd - intStart);
    std::string_view fraction = v.substr(fracStart, fracEnd - fracStart);
    // 00123.4500 becomes 123.45; 000 or -0.0 becomes 0 without its sign.
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (whole.empty() && fraction.empty())
        return QStringLiteral("0");
    size_t significant = whole.size() + fraction.size();
    // With no whole part the fraction's leading zeros don't count: 0.00250 keeps 0025 and has 2
    // significant digits.
    if (whole.empty())
        significant = fraction.size() - fraction.find_first_not_of('0');
    // 0.30000000000000004 has 17 and reads 0.3 through the double; text with no fraction left
    // never takes this path.
    if (!fraction.empty() && (significant == 16 || significant == 17))
        return numberText(std::strtod(std::string(v).c_str(), nullptr));
    QString out;
    out.reserve(qsizetype(significant + 3));
    if (negative)
        out += u'-';
    out += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    if (!fraction.empty())
        out += u'.' + QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
    return out;
}

int significantDigits(QStringView decimal)
{
    // first marks the first nonzero digit; last follows nonzero digits anywhere but zeros only
    // before the point, so a fraction's trailing zeros stay out.
    qsizetype first = -1;
    qsizetype last = -1;
    bool fraction = false;
    qsizetype dot = decimal.size();
    for (qsizetype i = 0; i < decimal.size(); ++i) {
        const QChar c = decimal[i];
        if (c == u'.') {
            fraction = true;
            dot = i;
        } else if (c.isDigit() && c != u'0') {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == u'0' && !fraction) {
            if (first >= 0)
                last = i;
        }
    }
    if (first < 0)
        return 0;
    // Zeros of a whole number count; trailing zeros of a fraction do not.
    if (!fraction || last < dot)
        last = std::max(last, dot - 1);
    const int digits = int(last - first + 1);
    // The point is no digit: 12.500 spans 4 positions less the point, giving 3.
    return first < dot && last > dot ? digits - 1 : digits;
}

// A built-in date id decides alone when the code is empty or General; any other code is judged by
// its own letters.
bool isDateFormat(int builtinId, std::string_view code)
{
    // Excel's built-in date and time formats, the East Asian ones included.
    if ((builtinId >= 14 && builtinId <= 22) || (builtinId >= 27 && builtinId <= 36)
        || (builtinId >= 45 && builtinId <= 47) || (builtinId >= 50 && builtinId <= 58))
        return code.empty() || code == "General" ? true : isDateFormat(-1, code);
    if (code.empty())
        return false;
    // Letters of a date outside quoted text, escapes and [colour]/[locale] sections.
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '\\' || c == '_' || c == '*')
            ++i;
        else if (c == '[')
            ++bracket;
        else if (c == ']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && std::string_view("yYdDhHsS").find(c) != std::string_view::npos)
            return true;
        else if (bracket == 0 && (c == 'm' || c == 'M'))
            return true;
    }
    return false;
}

QString dateTimeText(const QDateTime &dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString serialDateText(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    const QDate origin = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double whole = std::floor(serial);
    // 1.25 gives 21600 s, so 1899-12-31 06:00:00 in the 1900 system; a fraction within half a
    // second of a whole day rolls to the next midnight.
    const qint64 secs = std::llround((serial - whole) * 86400.0);
    QDateTime dt(origin.addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
    return dateTimeText(dt.addSecs(secs));
}

} // namespace sheets
