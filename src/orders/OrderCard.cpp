/*
 * Builds the printed card of one order. readOrder supplies the header, which is copied field by
 * field. Two queries then add the work lines and the part lines, each in the order of its row ids.
 * An order that readOrder does not find yields no card.
 */
#include "orders/OrderCard.h"

#include "orders/OrderRow.h"
#include "store/Query.h"

namespace orders {

std::optional<OrderCard> OrderCard::load(store::Database &db, qint64 number)
{
    const auto order = readOrder(db, number);
    if (!order)
        return std::nullopt;
    OrderCard card;
    card.number = order->number;
    card.received = order->received;
    card.ready = order->ready;
    card.paid = order->paid;
    card.device = order->device();
    card.serial = order->serial;
    card.client = order->clientName;
    card.defect = order->defect.value_or(QString());
    // State and warranty become text only when the order has them; otherwise those fields stay
    // empty.
    if (order->state)
        card.state = orderStateCardText(*order->state);
    if (order->warranty)
        card.warranty = warrantyListText(*order->warranty);
    card.technician = order->technician;
    card.fee = order->fee;
    card.labour = order->labour;
    card.parts = order->parts;
    card.total = order->total;
    {
        store::Query q(db, QStringLiteral("select Trud, Pr1 from Jobs_In_Por where idPor = :n order by id"));
        q.bind(QStringLiteral(":n"), number).exec();
        while (q.next())
            card.work.append({q.text(0), q.money(1)});
    }
    {
        // The left join keeps a part line even when its part row is gone.
        store::Query q(db, QStringLiteral("select p.Part, p.PartNo, l.amnt, l.priceLV from PartsInPor l "
                                          "left join parts p on p.id = l.idPart where l.idPor = :n order by l.id"));
        q.bind(QStringLiteral(":n"), number).exec();
        while (q.next())
            card.partLines.append({q.text(0), q.text(1), q.integer(2), q.money(3)});
    }
    return card;
}

} // namespace orders
