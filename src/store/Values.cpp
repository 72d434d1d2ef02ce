/*
 * Converts dates, times, money and rates into the forms bound to statements, and reads database
 * values back from the several shapes a driver can return.
 */
#include "store/Values.h"

namespace store::values {

namespace {
// Written digit by digit: QDate::toString goes through the locale machinery, which
// costs more than the rest of binding a value.
void putDigits(QChar *out, int value, int width)
{
    // Fills from the right, so the result always has exactly width digits with leading zeros;
    // value must be non-negative and fit in width. Example: 3 at width 2 gives 03.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
}
} // namespace

QVariant fromDate(const QDate &date)
{
    // An invalid date, or a year outside 1 to 9999 that would not fit four digits, binds as a null
    // value of string type, that is SQL NULL.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QVariant(QMetaType::fromType<QString>());
    // The dashes at index 4 and 7 remain from this fill, and the digits overwrite every other
    // position.
    QString text(10, u'-');
    putDigits(text.data(), date.year(), 4);
    putDigits(text.data() + 5, date.month(), 2);
    putDigits(text.data() + 8, date.day(), 2);
    return text;
}

QVariant fromTime(const QTime &time)
{
    if (!time.isValid())
        return QVariant(QMetaType::fromType<QString>());
    QString text(8, u':');
    putDigits(text.data(), time.hour(), 2);
    putDigits(text.data() + 3, time.minute(), 2);
    putDigits(text.data() + 6, time.second(), 2);
    return text;
}

QVariant fromMoney(core::Money money)
{
    return QVariant(qlonglong(money.units()));
}

QVariant fromRate(core::Rate rate)
{
    return QVariant(qlonglong(rate.millionths()));
}

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().date();
    // Any other value is read as ISO text from its first ten characters, so a timestamp text also
    // yields its date; text that does not parse gives an invalid date.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QTime toTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QTime>())
        return value.toTime();
    return QTime::fromString(value.toString().left(8), Qt::ISODate);
}

qint64 toInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    // Integers, and numeric text that toLongLong accepts, are returned directly.
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        return n;
    // exact sums of integer columns may arrive as decimal text ("1234.000000")
    const QString text = value.toString();
    const qsizetype point = text.indexOf(u'.');
    // Keeps the digits before the point and drops the fraction, so 1234.000000 gives 1234; text
    // without a point gives 0.
    return point < 0 ? 0 : text.left(point).toLongLong();
}

core::Money toMoney(const QVariant &value)
{
    return core::Money::fromUnits(toInteger(value));
}

core::Rate toRate(const QVariant &value)
{
    return core::Rate::fromMillionths(toInteger(value));
}

bool toBool(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    // Text counts as true only when it is 1, t or true, in any case and with surrounding spaces;
    // everything else is false.
    return text == u"1" || text == u"t" || text == u"true";
}

} // namespace store::values
