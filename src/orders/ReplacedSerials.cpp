/*
 * Lists the register of replaced serial numbers page by page and builds the print values of one
 * order's serial change. ReplacedSerials::page reads the `replaceSN` table in id order and can
 * narrow it by text in either serial. ReplacedSerials::protocol combines the stored order with its
 * own replacement row. ReplacedSerialsModel passes the search text through
 * stock::serialSearchText() to show() and presents each ReplacedSerial as four grid columns.
 */
#include "orders/ReplacedSerials.h"

#include "company/CompanyInfo.h"
#include "core/DateText.h"
#include "orders/OrderRow.h"
#include "report/Grid.h"
#include "stock/SerialSearch.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/TextMatch.h"

namespace orders {

using store::Query;

ReplacedSerials::ReplacedSerials(store::Database &db)
    : m_db(db)
{
}

QList<ReplacedSerial> ReplacedSerials::page(const std::optional<QString> &text, const ReplacedSerial *after,
                                            int count)
{
    const store::Engine engine = m_db.engine();
    QStringList where;
    // On SQLite the trigram index names the few rows that hold the text's pieces in
    // either serial; on PostgreSQL each LIKE is served by its column's trigram index.
    const QString term = text && engine == store::Engine::SQLite
        ? store::textmatch::trigramTerm(*text, {QStringLiteral("oldSN"), QStringLiteral("newSN")})
        : QString();
    // The trigram match only names rows that hold the text's pieces, so the LIKE condition below
    // is still needed to require the whole text.
    if (!term.isEmpty())
        where << QStringLiteral("id in (select rowid from replacesn_text where replacesn_text match :term)");
    // Both serials use the same pattern. The parentheses keep the "or" inside when the conditions
    // are joined with "and".
    if (text)
        where << u'(' + store::textmatch::likeCondition(engine, QStringLiteral("oldSN"), QStringLiteral(":old"))
                + QStringLiteral(" or ") + store::textmatch::likeCondition(engine, QStringLiteral("newSN"), QStringLiteral(":new"))
                + u')';
    // Keyset paging: `after` is the last row of the previous page, and because rows are ordered by
    // id, the next page starts just past it.
    if (after)
        where << QStringLiteral("id > :after");
    QString sql = QStringLiteral("select id, idPor, oldSN, newSN, part from replaceSN ");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + u' ';
    sql += QStringLiteral("order by id limit :count");
    Query q(m_db, sql);
    if (!term.isEmpty())
        q.bind(QStringLiteral(":term"), term);
    if (text) {
        const QString pattern = store::textmatch::wildcardPattern(*text);
        q.bind(QStringLiteral(":old"), pattern).bind(QStringLiteral(":new"), pattern);
    }
    if (after)
        q.bind(QStringLiteral(":after"), after->id);
    q.bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<ReplacedSerial> rows;
    while (q.next())
        rows.append({q.integer(0), q.integer(1), q.text(2), q.text(3), q.text(4)});
    return rows;
}

std::optional<printing::SerialChangeValues> ReplacedSerials::protocol(qint64 number, const QString &technician,
                                                                     const company::CompanyData &company)
{
    const auto order = readOrder(m_db, number);
    if (!order)
        return std::nullopt;
    // This order's own replacement of the serial it came with: another order of the same
    // device (or with the same serial typed) has its own.
    Query replaced(m_db, QStringLiteral("select newSN from replaceSN where idPor = :order and oldSN = :serial "
                                        "order by id desc limit 1"));
    replaced.bind(QStringLiteral(":order"), number).bind(QStringLiteral(":serial"), order->serial).exec();
    // An order that exists but has no replacement of its own serial still gives no protocol.
    if (!replaced.next())
        return std::nullopt;
    printing::SerialChangeValues v;
    v.serviceName = company.serviceName;
    v.serviceAddress = company.serviceAddress;
    v.servicePhone = company.servicePhones;
    v.clientName = order->clientName;
    v.clientAddress = order->clientAddress;
    v.clientPhone = order->clientPhones;
    v.number = QString::number(order->number);
    v.date = core::dateText(order->received);
    const QString fiscal = order->fiscal.trimmed();
    // The external order line is printed only when the stored fiscal text is not blank after
    // trimming.
    v.fiscal = fiscal.isEmpty() ? QString() : QStringLiteral("Външна поръчка: ") + fiscal;
    v.device = order->device();
    v.serial = order->serial;
    v.yearMade = order->yearMade;
    v.hardwareId = order->hardwareId;
    v.softVersion = order->softVersion;
    v.hardVersion = order->hardVersion;
    // An order with no readable warranty type is printed as non-warranty.
    v.warranty = warrantyDocumentText(order->warranty.value_or(WarrantyType::NonWarranty), order->guarantor);
    v.newSerial = replaced.text(0);
    // An empty `technician` falls back to the technician stored on the order.
    v.clerkName = technician.isEmpty() ? order->technician : technician;
    return v;
}

ReplacedSerialsModel::ReplacedSerialsModel(ReplacedSerials &serials, QObject *parent)
    : FilteredPagedModel(serials, ColumnCount, parent)
{
}

void ReplacedSerialsModel::search(const QString &typed)
{
    show(stock::serialSearchText(typed));
}

QVariant ReplacedSerialsModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the rows loaded so far give nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ReplacedSerial &r = rowAt(index.row());
    // The value role carries the order number as a number, and only in the order column.
    if (role == report::ValueRole)
        return index.column() == OrderColumn ? QVariant(r.order) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == OrderColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case OrderColumn: return r.order;
    case OldSerialColumn: return r.oldSerial;
    case NewSerialColumn: return r.newSerial;
    case PartColumn: return r.part;
    }
    return {};
}

QVariant ReplacedSerialsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case OrderColumn: return QStringLiteral("Поръчка");
    case OldSerialColumn: return QStringLiteral("Стар сериен №");
    case NewSerialColumn: return QStringLiteral("Нов сериен №");
    case PartColumn: return QStringLiteral("Част");
    }
    return {};
}

} // namespace orders
