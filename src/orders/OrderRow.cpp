/*
 * Builds the select statement for stored repair orders and reads its rows into OrderRow. The
 * statement takes the fixed column list and adds the receiving clerk's and the technician's names
 * through left joins. The Column enum gives each column's position, and orderRow() reads by those
 * positions. The static_assert ties the list's length to kOrderRowColumns, so a caller's extra
 * columns start at that index.
 */
#include "orders/OrderRow.h"

#include "store/Query.h"

#include <QStringList>
#include <array>

namespace orders {

namespace {
// The select list and its reader, in one order.
enum Column {
    // Each enumerator is the position of the matching entry in kColumns; the two must stay in the
    // same order, or orderRow() reads the wrong fields.
    Number, Article, Brand, Model, Serial, Fiscal, Defect, Accessories, ClientName, ClientAddress, ClientPhones,
    Received, Ready, Paid, Promised, Warranty, Guarantor, State, YearMade, SaveCode, HardwareId, SoftVersion,
    HardVersion, Fee, Labour, Parts, Total, ReceivedBy, Technician, ColumnCount
};

// Callers read their extra columns from index kOrderRowColumns on, so adding a column here without
// updating the header fails to compile rather than shifting them.
static_assert(ColumnCount == kOrderRowColumns);

constexpr std::array<const char *, ColumnCount> kColumns = {
    "p.idPor", "p.Art", "p.Marka", "p.Model", "p.Serial", "p.Fiscal", "p.Defect", "p.Aks", "p.clientNames",
    "p.clientAdres", "p.clientPhones", "p.PorDate", "p.readyDate", "p.payDate", "p.EndDate", "p.TypeWarr",
    "p.WarName", "p.porState", "p.YearMade", "p.SaveCode", "p.HardwareID", "p.SoftVersion", "p.HardVersion",
    "p.taksa", "p.sumTrud", "p.sumParts", "p.sumAll", "receiver.Name", "technician.Name"};

// Gives "p.idPor, p.Art, …, technician.Name", the qualified names joined by a comma and a space.
QString columnList()
{
    QStringList names;
    for (const char *name : kColumns)
        names << QString::fromLatin1(name);
    return names.join(QStringLiteral(", "));
}
} // namespace

QString selectOrderRows(const QString &extraColumns, const QString &from)
{
    // The list is built once, on the first call, through a function-local static.
    static const QString columns = columnList();
    // Example: selectOrderRows("x.Extra", "porychka p join x on …") gives "select <29 columns>,
    // x.Extra from porychka p join x on … left join clerks receiver … left join clerks technician
    // …". The left joins keep orders whose clerk ids match no clerk.
    return QStringLiteral("select ") + columns + (extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + extraColumns)
        + QStringLiteral(" from ") + from
        + QStringLiteral(" left join clerks receiver on receiver.id = p.idPriel"
                         " left join clerks technician on technician.id = p.idClerk");
}

OrderRow orderRow(const store::Query &q)
{
    OrderRow r;
    r.number = q.integer(Number);
    r.article = q.text(Article);
    r.brand = q.text(Brand);
    r.model = q.text(Model);
    r.serial = q.text(Serial);
    r.fiscal = q.text(Fiscal);
    // A null defect stays an empty optional, which is kept apart from an empty text.
    if (!q.isNull(Defect))
        r.defect = q.text(Defect);
    r.accessories = q.text(Accessories);
    r.clientName = q.text(ClientName);
    r.clientAddress = q.text(ClientAddress);
    r.clientPhones = q.text(ClientPhones);
    r.received = q.date(Received);
    r.ready = q.date(Ready);
    r.paid = q.date(Paid);
    r.promised = q.date(Promised);
    // A null TypeWarr reads as 0. warrantyTypeFromCode gives an empty optional for a value that is
    // no type.
    r.warranty = warrantyTypeFromCode(q.integer(Warranty));
    r.guarantor = q.text(Guarantor);
    // A null state stays empty. orderStateFromCode also leaves it empty for a number outside 1–9.
    if (!q.isNull(State))
        r.state = orderStateFromCode(q.integer(State));
    r.yearMade = q.text(YearMade);
    r.saveCode = q.text(SaveCode);
    r.hardwareId = q.text(HardwareId);
    r.softVersion = q.text(SoftVersion);
    r.hardVersion = q.text(HardVersion);
    r.fee = q.money(Fee);
    r.labour = q.money(Labour);
    r.parts = q.money(Parts);
    r.total = q.money(Total);
    // With the left join, idPriel matching no clerk gives a null name, and receivedBy stays empty.
    if (!q.isNull(ReceivedBy))
        r.receivedBy = q.text(ReceivedBy);
    r.technician = q.text(Technician);
    return r;
}

std::optional<OrderRow> readOrder(store::Database &db, qint64 number)
{
    // Uses the default column list and source, narrowed to one order number; the number is bound
    // rather than pasted into the text.
    store::Query q(db, selectOrderRows() + QStringLiteral(" where p.idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    return orderRow(q);
}

} // namespace orders
