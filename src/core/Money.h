#pragma once

#include "core/Decimal.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace core {

class Rate;

// How a product or quotient of money is brought back to a stored amount.
enum class Rounding {
    ToUnit,  // to the ten-thousandth the amount is kept in
    ToCents, // to two decimals: the "rounded" amount of the business rules
};

// An exact amount of one currency, kept as a count of ten-thousandths.
// There is deliberately no conversion from double.
class Money
{
public:
    static constexpr qint64 kUnitsPerWhole = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromWhole(qint64 whole) { return Money(multiplied(whole, kUnitsPerWhole)); }

    // numerator / denominator units (the denominator not zero), rounded once as asked:
    // the one rounding of every product, quotient and rule that rounds money.
    static Money fromFraction(decimal::Wide numerator, decimal::Wide denominator, Rounding rounding);

    // Accepts "1234.5", "1 234,50", "-0,0001", "+7": a sign, digits (spaces between them
    // are thousands separators), then "," or "." and at most four decimals.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Two decimals; an exact half goes to the even neighbour.
    Money rounded() const;

    // Exact product or quotient, rounded once.
    Money times(const Rate &factor, Rounding rounding = Rounding::ToUnit) const;
    Money percent(const Rate &percentage, Rounding rounding = Rounding::ToUnit) const;
    // Empty when the divisor is zero or negative (a rate that was never really entered).
    std::optional<Money> dividedBy(const Rate &divisor, Rounding rounding = Rounding::ToUnit) const;

    // "-1234.50": always two decimals (rounded as above), no grouping.
    QString toString(QChar decimalPoint = u'.') const;

    // Like the products above, these throw std::overflow_error rather than wrap.
    constexpr Money operator-() const { return Money(subtracted(0, m_units)); }
    constexpr Money operator+(Money o) const { return Money(added(m_units, o.m_units)); }
    constexpr Money operator-(Money o) const { return Money(subtracted(m_units, o.m_units)); }
    constexpr Money operator*(qint64 count) const { return Money(multiplied(m_units, count)); }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}

    // Throws std::overflow_error: an amount out of range is never wrapped or clamped.
    [[noreturn]] static void outOfRange();
    static constexpr qint64 added(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r))
            outOfRange();
        return r;
    }
    static constexpr qint64 subtracted(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            outOfRange();
        return r;
    }
    static constexpr qint64 multiplied(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            outOfRange();
        return r;
    }

    qint64 m_units = 0;
};

// Lets QCOMPARE print amounts.
char *toString(const Money &money);

} // namespace core

Q_DECLARE_METATYPE(core::Money)
