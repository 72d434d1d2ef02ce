#pragma once

#include <QDate>
#include <QString>

// Grounds of ledger rows that more than one screen or ledger writes alike, built once so
// that the rows of one event, and the screens that show them, always read the same.
namespace store::grounds {

// "Доставка от " + supplier + " на " + day: the delivery screen's title and the ground of
// the cash paid for that delivery.
QString deliveryTitle(const QString &supplier, const QDate &day);

// "Доставка от " + day: what a delivery adds to the supplier's account.
QString deliveryOnAccount(const QDate &day);

// "Плащане доставка от " + day: a delivery paid at once, settled on the account.
QString deliveryPaidAtOnce(const QDate &day);

// "Анулирана продажба от " + the sale's day: the cash or client ground of a cancelled sale.
QString cancelledSale(const QDate &saleDay);

// "От поръчка №" + order: an order on a client's credit, or a warranty order on its
// guarantor's account.
QString fromOrder(qint64 order);

// kind + " - " + name: the cash ground of a payment to or from a supplier or a client
// account ("Плащане - Фирма").
QString accountPayment(const QString &kind, const QString &partyName);

} // namespace store::grounds
