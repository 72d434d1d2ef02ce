#include "orders/OrderCard.h"

#include "orders/OrderState.h"
#include "orders/WarrantyType.h"
#include "store/Query.h"

namespace orders {

std::optional<OrderCard> OrderCard::load(store::Database &db, qint64 number)
{
    OrderCard card;
    {
        store::Query q(db, QStringLiteral(
            "select p.idPor, p.PorDate, p.readyDate, p.payDate, p.Art, p.Marka, p.Model, p.Serial, p.clientNames, "
            "p.Defect, p.porState, p.TypeWarr, c.Name, p.taksa, p.sumTrud, p.sumParts, p.sumAll "
            "from porychka p left join clerks c on c.id = p.idClerk where p.idPor = :n"));
        q.bind(QStringLiteral(":n"), number).exec();
        if (!q.next())
            return std::nullopt;
        card.number = q.integer(0);
        card.received = q.date(1);
        card.ready = q.date(2);
        card.paid = q.date(3);
        card.device = q.text(4) + u' ' + q.text(5) + u' ' + q.text(6);
        card.serial = q.text(7);
        card.client = q.text(8);
        card.defect = q.text(9);
        if (const auto state = orderStateFromCode(q.integer(10)); state && !q.isNull(10))
            card.state = orderStateCardText(*state);
        if (const auto warranty = warrantyTypeFromCode(q.integer(11)))
            card.warranty = warrantyListText(*warranty);
        card.technician = q.text(12);
        card.fee = q.money(13);
        card.labour = q.money(14);
        card.parts = q.money(15);
        card.total = q.money(16);
    }
    {
        store::Query q(db, QStringLiteral("select Trud, Pr1 from Jobs_In_Por where idPor = :n order by id"));
        q.bind(QStringLiteral(":n"), number).exec();
        while (q.next())
            card.work.append({q.text(0), q.money(1)});
    }
    {
        store::Query q(db, QStringLiteral("select p.Part, p.PartNo, l.amnt, l.priceLV from PartsInPor l "
                                          "left join parts p on p.id = l.idPart where l.idPor = :n order by l.id"));
        q.bind(QStringLiteral(":n"), number).exec();
        while (q.next())
            card.partLines.append({q.text(0), q.text(1), q.integer(2), q.money(3)});
    }
    return card;
}

} // namespace orders
