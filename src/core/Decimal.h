#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Exact fixed-point text conversions shared by Money and Rate.
namespace core::decimal {

using Wide = __int128;

// Parses a signed decimal with at most `scaleDigits` decimals into a count of 10^-scaleDigits.
// "," and "." both separate decimals; spaces between digits are thousands separators.
std::optional<qint64> parse(QStringView text, int scaleDigits);

// Formats a count of 10^-scaleDigits with exactly `decimals` decimals (decimals <= scaleDigits,
// the value must already be rounded to them), or with trailing zeros dropped when decimals < 0.
QString format(qint64 value, int scaleDigits, int decimals, QChar decimalPoint);

// numerator / denominator rounded to the nearest integer, an exact half to the even one.
Wide divideRoundHalfEven(Wide numerator, Wide denominator);

} // namespace core::decimal
