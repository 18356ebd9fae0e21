/*
 * Implements the fixed-point Money type, where each value is an integer count of 1/Scale units.
 * Parsing, arithmetic and rounding run in 128-bit integers and are then narrowed back to qint64,
 * so an out-of-range result raises store::Error instead of wrapping. tryParse scans and rounds
 * without throwing. Both parse overloads call it and, on failure, use tooLarge to tell an
 * out-of-range number from text that is no number. divRoundHalfEven is the single rounding step
 * shared by tryParse, mulDiv and rounded.
 */
#include "money.h"
#include "error.h"

#include <QRegularExpression>
#include <limits>

namespace store {

namespace {

using i128 = __int128;

QString rangeError() { return QStringLiteral("金额超出允许范围（±922337203685477.5807）"); }

// Every arithmetic result below passes through here, so a value that does not fit in qint64 throws
// the range error rather than being truncated.
qint64 checkedRange(i128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw Error(rangeError());
    return static_cast<qint64>(v);
}

// num / den rounded half to even.
i128 divRoundHalfEven(i128 num, i128 den)
{
    // With the divisor made positive, the remainder carries the sign of num and its magnitude can
    // be compared with den directly.
    if (den < 0) { num = -num; den = -den; }
    i128 q = num / den;
    i128 r = num % den;
    if (r != 0) {
        i128 twice = (r < 0 ? -r : r) * 2;
        // Rounds away from zero when the remainder is over half, or exactly half with an odd
        // quotient. For 5/2: q=2, r=1, twice=2==den, and q is even, so the result stays 2. For
        // 7/2: q=3 is odd, so the result becomes 4.
        bool away = twice > den || (twice == den && (q % 2 != 0));
        if (away)
            q += (num < 0) ? -1 : 1;
    }
    return q;
}

i128 checkedMul(i128 a, i128 b)
{
    i128 r;
    // This compiler builtin reports overflow of the 128-bit product, which is turned into the
    // range error.
    if (__builtin_mul_overflow(a, b, &r))
        throw Error(rangeError());
    return r;
}

// Well-formed decimal text that still failed to parse is too large; anything else is no number.
bool tooLarge(const QString &text)
{
    // This matches an optional sign followed by digits with an optional dot and fraction, or by a
    // dot and digits. For example "1e5" or "abc" fail and are reported as no number.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return decimal.match(text.trimmed()).hasMatch();
}

} // namespace

Money Money::fromInt(qint64 whole)
{
    return fromUnits(checkedRange(i128(whole) * Scale));
}

std::optional<Money> Money::tryParse(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    i128 whole = 0;
    int digits = 0;
    // Only ASCII digits count, because isDigit alone also accepts other scripts. The whole part
    // stops as soon as it passes the qint64 maximum, so an endless digit string ends early.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        whole = whole * 10 + (t[i].unicode() - '0');
        if (whole > i128(std::numeric_limits<qint64>::max()))
            return std::nullopt;
    }
    i128 frac = 0;
    i128 fracScale = 1;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            // Up to 18 fraction digits are kept exactly. Zeros past that change nothing. The first
            // nonzero digit past that adds a single 1 so that an exact tie becomes "more than
            // half", and the rest of the digits are skipped.
            if (fracScale < i128(1000000000000000000LL)) {
                frac = frac * 10 + (t[i].unicode() - '0');
                fracScale *= 10;
            } else if (t[i] != u'0') {
                // Beyond 18 decimals only "is there anything" matters for rounding.
                frac = frac * 10 + 1;
                fracScale *= 10;
                for (; i + 1 < t.size() && t[i + 1].isDigit() && t[i + 1].unicode() < 128; ++i) {}
            }
        }
    }
    // digits counts both parts, so "." or "-" alone is refused, and so is any text left after the
    // number.
    if (digits == 0 || i != t.size())
        return std::nullopt;
    // For "0.00015": frac=15 and fracScale=10^5, so 150000/100000 gives q=1 with a tie. Since q is
    // odd it rounds to 2 units, which is 0.0002.
    i128 units = whole * Scale + divRoundHalfEven(frac * Scale, fracScale);
    if (negative)
        units = -units;
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return fromUnits(static_cast<qint64>(units));
}

Money Money::parse(const QString &text)
{
    if (auto m = tryParse(text))
        return *m;
    if (tooLarge(text))
        throw Error(rangeError());
    throw Error(QStringLiteral("“%1”不是有效的数字").arg(text));
}

Money Money::parse(const QString &text, const QString &field, Blank blank)
{
    // Blank text is settled before parsing. Blank::Zero gives a zero amount, and Blank::Refused
    // names the field in the error.
    if (text.trimmed().isEmpty()) {
        if (blank == Blank::Zero)
            return {};
        throw Error(QStringLiteral("“%1”是空的，请输入数字").arg(field));
    }
    if (auto m = tryParse(text))
        return *m;
    if (tooLarge(text))
        throw Error(QStringLiteral("“%1”超出允许范围（±922337203685477.5807）").arg(field));
    throw Error(QStringLiteral("“%1”必须是数字，“%2”不是有效的数字").arg(field, text));
}

QString Money::toString() const
{
    const bool negative = m_units < 0;
    // Work in unsigned to cover the most negative value.
    const quint64 abs = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString s = QString::number(abs / Scale);
    quint64 frac = abs % Scale;
    if (frac != 0) {
        // Padding to four digits comes before trimming zeros. For 500 units, "500" becomes "0500"
        // and then "05", giving "0.05".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

// The value is negated in 128 bits, so negating the qint64 minimum throws instead of overflowing.
Money Money::operator-() const { return fromUnits(checkedRange(-i128(m_units))); }
Money Money::operator+(Money o) const { return fromUnits(checkedRange(i128(m_units) + o.m_units)); }
Money Money::operator-(Money o) const { return fromUnits(checkedRange(i128(m_units) - o.m_units)); }

Money Money::mulDiv(std::initializer_list<Money> factors, Money divisor)
{
    if (divisor.m_units == 0)
        throw Error(QStringLiteral("除数不能为零"));
    // value = prod(u_i / S) / (d / S); result units = value * S = prod(u_i) * S^2 / (S^n * d).
    i128 num = 1;
    for (Money f : factors)
        num = checkedMul(num, f.m_units);
    i128 den = divisor.m_units;
    const int n = int(factors.size());
    // With two or more factors, the surplus S^(n-2) goes into the denominator; with fewer, the
    // missing powers go into the numerator. For 2.5*4 divided by 1: units 25000*40000=1e9,
    // den=1e4, and the result is 100000 units, which is 10.
    if (n >= 2) {
        for (int k = 0; k < n - 2; ++k)
            den = checkedMul(den, Scale);
    } else {
        for (int k = n; k < 2; ++k)
            num = checkedMul(num, Scale);
    }
    return fromUnits(checkedRange(divRoundHalfEven(num, den)));
}

Money Money::rounded(int decimals) const
{
    i128 step = 1;
    // step is 10^(4-decimals). For decimals 2, step is 100, so 12345 units (1.2345) become 123 and
    // then 12300 units (1.23).
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    return fromUnits(checkedRange(divRoundHalfEven(m_units, step) * step));
}

Money notNegative(Money amount, const QString &field)
{
    if (amount < Money())
        throw Refusal(QStringLiteral("“%1”不能是负数").arg(field));
    return amount;
}

Money positive(Money amount, const QString &field)
{
    // Zero is refused here too, unlike notNegative.
    if (amount <= Money())
        throw Refusal(QStringLiteral("“%1”必须大于0").arg(field));
    return amount;
}

} // namespace store
