#pragma once

#include <QtGlobal>
#include <limits>

namespace orders {

// Order numbers run from 1 to the largest number `idPor` holds on both engines (a
// 32-bit integer); the form, the service and the first number keep to this one range.
inline constexpr qint64 kFirstOrderNumber = 1;
inline constexpr qint64 kLastOrderNumber = std::numeric_limits<qint32>::max();

constexpr bool isOrderNumber(qint64 number)
{
    return number >= kFirstOrderNumber && number <= kLastOrderNumber;
}

} // namespace orders
