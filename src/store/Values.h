#pragma once

#include "core/Money.h"
#include "core/Rate.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

// How values travel to and from the database. Dates and times are always bound in one
// canonical text form ("yyyy-MM-dd", "HH:mm:ss"), never in a form the driver picks,
// so that equality and range comparisons match on both engines; money and rates are
// integers (ten-thousandths, millionths); booleans are true booleans.
namespace store::values {

QVariant fromDate(const QDate &date);
QVariant fromTime(const QTime &time);
QVariant fromMoney(core::Money money);
QVariant fromRate(core::Rate rate);

// Reading back. A NULL or malformed value reads as an invalid date/time, zero or false.
QDate toDate(const QVariant &value);
QTime toTime(const QVariant &value);
qint64 toInteger(const QVariant &value);
core::Money toMoney(const QVariant &value);
core::Rate toRate(const QVariant &value);
bool toBool(const QVariant &value);

} // namespace store::values
