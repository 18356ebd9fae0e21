#include "celltext.h"

#include <cmath>
#include <cstdio>

namespace sheets {

namespace {
bool isBlank(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }
} // namespace

QString trimmedCell(const QString &text)
{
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
        QString digits = e.left(ePos).remove(u'.').remove(u'-');
        const int exp = e.mid(ePos + 1).toInt();
        digits = digits.leftJustified(exp + 1, u'0');
        return value < 0 ? u'-' + digits : digits;
    }
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    if (!s.contains(u'e'))
        return s;
    // Small fractions: plain decimals, still 15 significant digits.
    const int exp = int(std::floor(std::log10(a)));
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
    const qint64 secs = std::llround((serial - whole) * 86400.0);
    QDateTime dt(origin.addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
    return dateTimeText(dt.addSecs(secs));
}

} // namespace sheets
