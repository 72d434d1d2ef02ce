#include "store/Values.h"

namespace store::values {

QVariant fromDate(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType::fromType<QString>());
}

QVariant fromTime(const QTime &time)
{
    return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : QVariant(QMetaType::fromType<QString>());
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
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QTime toTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QTime>())
        return value.toTime();
    return QTime::fromString(value.toString().left(8), QStringLiteral("HH:mm:ss"));
}

qint64 toInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        return n;
    // exact sums of integer columns may arrive as decimal text ("1234.000000")
    const QString text = value.toString();
    const qsizetype point = text.indexOf(u'.');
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
    return text == u"1" || text == u"t" || text == u"true";
}

} // namespace store::values
