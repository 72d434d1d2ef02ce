/*
 * Converts between decimal text and signed counts of 10^-scaleDigits held in qint64. Intermediate
 * values are kept in the 128-bit Wide type, so each range check runs before a value is narrowed.
 * parse, format and divideRoundHalfEven share no state.
 */
#include "core/Decimal.h"

#include <limits>

namespace core::decimal {

namespace {
constexpr qint64 powerOfTen(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}
} // namespace

std::optional<qint64> parse(QStringView text, int scaleDigits)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    Wide whole = 0;
    Wide fraction = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    bool lastWasDigit = false;
    // Grouping spaces make groups of three digits, the first of one to three: "1 00"
    // is refused, never read as 100.
    bool grouped = false;
    int groupDigits = 0;
    const auto groupClosed = [&] { return !grouped || groupDigits == 3; };
    const Wide limit = Wide(std::numeric_limits<qint64>::max());
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            const int d = c.unicode() - '0';
            if (inFraction) {
                if (++fractionDigits > scaleDigits)
                    return std::nullopt;
                fraction = fraction * 10 + d;
            } else {
                ++wholeDigits;
                ++groupDigits;
                whole = whole * 10 + d;
                // Checked after each digit, so whole never grows past ten times qint64 max and
                // cannot overflow Wide.
                if (whole > limit)
                    return std::nullopt;
            }
            lastWasDigit = true;
        } else if ((c == u',' || c == u'.') && !inFraction) {
            // Before the separator, a grouped whole part must end on a full group: "1 23,5" is
            // refused.
            if (!groupClosed())
                return std::nullopt;
            inFraction = true;
            lastWasDigit = false;
        } else if ((c == u' ' || c == QChar(0x00A0)) && !inFraction && lastWasDigit) {
            // grouping space: the next character must be a digit
            if (i + 1 >= t.size() || !t[i + 1].isDigit())
                return std::nullopt;
            // The first group may hold one to three digits and each later group exactly three: "12
            // 345 678" passes, while "1234 567" and "1 23 456" fail.
            if (grouped ? groupDigits != 3 : groupDigits > 3)
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            lastWasDigit = false;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a bare sign or separator with no digits; when there was a separator, the last group
    // was already checked there.
    if ((wholeDigits == 0 && fractionDigits == 0) || (!inFraction && !groupClosed()))
        return std::nullopt;
    // Pads the decimals to full scale: "1,5" at scale 4 gives fraction 5, then 5000, so value is
    // 1*10000+5000 = 15000.
    for (int k = fractionDigits; k < scaleDigits; ++k)
        fraction *= 10;
    const Wide value = whole * powerOfTen(scaleDigits) + fraction;
    if (value > limit)
        return std::nullopt;
    return qint64(negative ? -value : value);
}

QString format(qint64 value, int scaleDigits, int decimals, QChar decimalPoint)
{
    const bool negative = value < 0;
    const Wide magnitude = negative ? -Wide(value) : Wide(value);
    const qint64 scale = powerOfTen(scaleDigits);
    const qint64 whole = qint64(magnitude / scale);
    QString digits = QString::number(qint64(magnitude % scale)).rightJustified(scaleDigits, u'0');
    if (decimals >= 0) {
        digits.truncate(decimals);
    } else {
        while (digits.endsWith(u'0'))
            digits.chop(1);
    }
    QString out;
    // Writes a minus only when a printed digit is non-zero: -50 units at scale 4 with 2 decimals
    // gives whole 0 and digits "00", so "0.00", not "-0.00".
    if (negative && (whole != 0 || digits.count(u'0') != digits.size()))
        out += u'-';
    out += QString::number(whole);
    if (!digits.isEmpty())
        out += decimalPoint + digits;
    return out;
}

Wide divideRoundHalfEven(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator; // has the sign of the numerator
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    // Steps away from zero past the half, and on an exact half only from an odd quotient: 7/2
    // gives 4, 5/2 gives 2, -7/2 gives -4.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

} // namespace core::decimal
