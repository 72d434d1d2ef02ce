/*
 * Builds the Bulgarian grounds of ledger rows by joining fixed phrases with a supplier, a party,
 * an order number or a day formatted by core::dateText. Each function returns a fresh string, so
 * one event's rows and its screens always compare equal.
 */
#include "store/Grounds.h"

#include "core/DateText.h"

namespace store::grounds {

QString deliveryTitle(const QString &supplier, const QDate &day)
{
    return QStringLiteral("Доставка от ") + supplier + QStringLiteral(" на ") + core::dateText(day);
}

QString deliveryOnAccount(const QDate &day)
{
    return QStringLiteral("Доставка от ") + core::dateText(day);
}

QString deliveryPaidAtOnce(const QDate &day)
{
    return QStringLiteral("Плащане доставка от ") + core::dateText(day);
}

QString cancelledSale(const QDate &saleDay)
{
    return QStringLiteral("Анулирана продажба от ") + core::dateText(saleDay);
}

QString fromOrder(qint64 order)
{
    return QStringLiteral("От поръчка №") + QString::number(order);
}

// Nothing is checked: an empty kind or name still yields the " - " between them.
QString accountPayment(const QString &kind, const QString &partyName)
{
    return kind + QStringLiteral(" - ") + partyName;
}

} // namespace store::grounds
