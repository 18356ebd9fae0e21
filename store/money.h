#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace store {

// An exact amount: a 64-bit count of 0.0001 (the range of a Currency).
// Every amount, price, quantity, point and stock figure is a Money; never a double.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static Money fromInt(qint64 whole);

    // Plain decimal text ("12", "-0.5", "3.14159"); surrounding blanks are ignored and more
    // than four decimals round half to even. Anything else throws store::Error.
    static Money parse(const QString &text);
    static std::optional<Money> tryParse(const QString &text);

    // What a blank input means: refused, or 0 where the input is optional.
    enum class Blank { Refused, Zero };
    // An input's text, as parse(); a refusal names the input's caption `field` and says
    // whether it is blank, no number or too large.
    static Money parse(const QString &text, const QString &field, Blank blank = Blank::Refused);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    // "12", "12.5", "5.6715": no separators, no trailing zeros.
    QString toString() const;

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    Money operator*(Money o) const { return mulDiv({*this, o}, Money::fromInt(1)); }
    Money operator/(Money o) const { return mulDiv({*this}, o); }
    constexpr auto operator<=>(const Money &) const = default;

    // The product of the factors divided by the divisor, computed exactly and rounded once,
    // half to even. Throws on a zero divisor or a result outside the range.
    static Money mulDiv(std::initializer_list<Money> factors, Money divisor);

    // Rounds to the given number of decimals (0..4), half to even.
    Money rounded(int decimals) const;

    operator QVariant() const { return QVariant::fromValue(*this); }

private:
    qint64 m_units = 0;
};

// Refusals (store::Refusal) of an input's amount by its sign, naming the input's caption
// `field`: "“实付货款”不能是负数", "“金额”必须大于0". Return the amount when it passes.
Money notNegative(Money amount, const QString &field);
Money positive(Money amount, const QString &field);

} // namespace store

Q_DECLARE_METATYPE(store::Money)
