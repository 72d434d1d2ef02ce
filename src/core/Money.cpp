/*
 * Amounts are kept in ten-thousandths; every product, quotient and rounding goes through
 * fromFraction, which rounds once and throws std::overflow_error when the result leaves qint64.
 */
#include "core/Money.h"

#include "core/Decimal.h"
#include "core/Rate.h"

#include <QByteArray>
#include <limits>
#include <stdexcept>

namespace core {

namespace {
constexpr int kDigits = 4;
constexpr qint64 kUnitsPerCent = Money::kUnitsPerWhole / 100;
} // namespace

void Money::outOfRange()
{
    throw std::overflow_error("amount out of range");
}

Money Money::fromFraction(decimal::Wide numerator, decimal::Wide denominator, Rounding rounding)
{
    // To cents, the denominator is scaled by 100 so the division yields whole cents, then
    // multiplied back: 12345 units give 123.45, so 12300; 12350 gives the tie 123.5, so 124 and
    // 12400.
    const decimal::Wide units = rounding == Rounding::ToCents
        ? decimal::divideRoundHalfEven(numerator, denominator * kUnitsPerCent) * kUnitsPerCent
        : decimal::divideRoundHalfEven(numerator, denominator);
    if (units > decimal::Wide(std::numeric_limits<qint64>::max())
        || units < decimal::Wide(std::numeric_limits<qint64>::min()))
        outOfRange();
    return Money(qint64(units));
}

std::optional<Money> Money::parse(QStringView text)
{
    if (const auto units = decimal::parse(text, kDigits))
        return Money(*units);
    return std::nullopt;
}

Money Money::rounded() const
{
    return fromFraction(m_units, 1, Rounding::ToCents);
}

Money Money::times(const Rate &factor, Rounding rounding) const
{
    // Rate millionths meet money units here: 1000000 units times 1955830 millionths over 1000000
    // gives 1955830 units.
    return fromFraction(decimal::Wide(m_units) * factor.millionths(), Rate::kUnitsPerWhole, rounding);
}

Money Money::percent(const Rate &percentage, Rounding rounding) const
{
    return fromFraction(decimal::Wide(m_units) * percentage.millionths(), Rate::kUnitsPerWhole * 100, rounding);
}

std::optional<Money> Money::dividedBy(const Rate &divisor, Rounding rounding) const
{
    if (!divisor.isPositive())
        return std::nullopt;
    return fromFraction(decimal::Wide(m_units) * Rate::kUnitsPerWhole, divisor.millionths(), rounding);
}

QString Money::toString(QChar decimalPoint) const
{
    return decimal::format(rounded().m_units, kDigits, 2, decimalPoint);
}

// The text comes from qstrdup, so the caller owns and frees it.
char *toString(const Money &money)
{
    const QByteArray text = QByteArray::number(money.units()) + " units (" + money.toString().toUtf8() + ")";
    return qstrdup(text.constData());
}

} // namespace core
