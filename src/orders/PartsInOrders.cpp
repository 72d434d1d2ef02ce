/*
 * Lists the part lines of orders for a report, one page at a time, and shows them in a table
 * model. A PartsInOrdersQuery holds whether reported or unreported orders are wanted and an
 * optional received-date period. That query feeds both the caption and the SQL filter.
 * PartsInOrders::page reads rows sorted by order number and then line id, and continues after a
 * given row. The model's show hands it a loader for the paged base class. The two static date
 * helpers keep the period's ends in step while the user edits them.
 */
#include "orders/PartsInOrders.h"

#include "core/DateText.h"
#include "report/Grid.h"
#include "store/Database.h"
#include "store/Query.h"

namespace orders {

using store::Query;

// Unreported orders get a fixed heading with no period, because page ignores the dates for them.
// Reported ones append the period: both ends show as a range, a start alone shows just that date,
// and an end alone uses the "until" wording.
QString PartsInOrdersQuery::caption() const
{
    if (!reported)
        return QStringLiteral("Вложени части в неизпълнени поръчки");
    QString text = QStringLiteral("Вложени части в готови поръчки");
    if (from.isValid() && to.isValid())
        text += QStringLiteral(" за периода ") + core::dateText(from) + QStringLiteral(" - ") + core::dateText(to);
    else if (from.isValid())
        text += QStringLiteral(" за периода ") + core::dateText(from);
    else if (to.isValid())
        text += QStringLiteral(" за периода до ") + core::dateText(to);
    return text;
}

PartsInOrders::PartsInOrders(store::Database &db)
    : m_db(db)
{
}

QList<PartInOrder> PartsInOrders::page(const PartsInOrdersQuery &query, const PartInOrder *after, int count)
{
    // The orders are found first (unreported ones by their own index, reported ones by
    // the day they came in), then their lines.
    QString sql = QStringLiteral(
        "select l.id, l.idPor, o.PorDate, m.Marka, t.Type, p.Part, p.PartNo, c.Name, l.amnt, l.priceLV "
        "from porychka o join PartsInPor l on l.idPor = o.idPor "
        "left join parts p on p.id = l.idPart left join typeparts t on t.id = p.TypeID "
        "left join partMarka m on m.id = p.idMarka left join clerks c on c.id = o.idClerk "
        "where o.ready = :ready");
    // Dates filter only reported orders; for unreported ones from and to are ignored even when
    // set. Each condition added here is bound further down under the same test, so the SQL text
    // and the binds must change together or a placeholder is left unbound.
    if (query.reported && query.from.isValid())
        sql += QStringLiteral(" and o.PorDate >= :from");
    if (query.reported && query.to.isValid())
        sql += QStringLiteral(" and o.PorDate <= :to");
    if (after)
        sql += QStringLiteral(" and (o.idPor > :afterOrder or (o.idPor = :sameOrder and l.id > :afterLine))");
    sql += QStringLiteral(" order by o.idPor, l.id limit :count");
    Query q(m_db, sql);
    q.bind(QStringLiteral(":ready"), query.reported);
    if (query.reported && query.from.isValid())
        q.bind(QStringLiteral(":from"), query.from);
    if (query.reported && query.to.isValid())
        q.bind(QStringLiteral(":to"), query.to);
    // The order number is bound twice because the condition names it under two separate
    // placeholders.
    if (after)
        q.bind(QStringLiteral(":afterOrder"), after->order)
            .bind(QStringLiteral(":sameOrder"), after->order)
            .bind(QStringLiteral(":afterLine"), after->id);
    q.bind(QStringLiteral(":count"), count).exec();
    QList<PartInOrder> out;
    while (q.next())
        out.append({q.integer(0), q.integer(1), q.date(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7),
                    q.integer(8), q.money(9)});
    return out;
}

// The start is clamped to today first, then the end is pulled up to it. Example with today 10 May:
// from 12 May and to 5 May become 10 May and 10 May. Invalid dates stand for open ends and are
// never moved.
std::pair<QDate, QDate> PartsInOrders::fromChanged(QDate from, QDate to, const QDate &today)
{
    if (from.isValid() && from > today)
        from = today;
    if (from.isValid() && to.isValid() && from > to)
        to = from;
    return {from, to};
}

// Mirrors fromChanged: the end is clamped to today, then the start is pulled down to it when it
// lies later. Example with today 10 May: from 8 May and to 3 May become 3 May and 3 May.
std::pair<QDate, QDate> PartsInOrders::toChanged(QDate from, QDate to, const QDate &today)
{
    if (to.isValid() && to > today)
        to = today;
    if (from.isValid() && to.isValid() && from > to)
        from = to;
    return {from, to};
}

PartsInOrdersModel::PartsInOrdersModel(PartsInOrders &report, QObject *parent)
    : PagedTableModel(report::Pages{200, 5000}, parent)
    , m_report(report)
{
}

void PartsInOrdersModel::show(const PartsInOrdersQuery &query)
{
    // The loader captures a copy of the query, so later pages keep the filter shown now even if
    // the caller's query changes. Each call receives the row to continue after and how many rows
    // to read.
    load([this, query](const PartInOrder *after, int count) { return m_report.page(query, after, count); });
}

int PartsInOrdersModel::columnCount(const QModelIndex &parent) const
{
    // Child indexes have no columns, which keeps the model a flat table.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartsInOrdersModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond those loaded so far give no data.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PartInOrder &r = rowAt(index.row());
    // The line total is worked out here rather than read from the database. Example: price 2.50
    // and 4 pieces give 10.00.
    const core::Money sum = r.price * r.pieces;
    // ValueRole carries unformatted values only for the order, date and numeric columns; the text
    // columns return nothing under it.
    if (role == report::ValueRole) {
        switch (index.column()) {
        case OrderColumn: return r.order;
        case ReceivedColumn: return r.received;
        case PiecesColumn: return r.pieces;
        case PriceColumn: return QVariant::fromValue(r.price);
        case SumColumn: return QVariant::fromValue(sum);
        default: return {};
        }
    }
    // Only the order number and the numeric columns are right-aligned; the rest keep the view's
    // default.
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case OrderColumn:
        case PiecesColumn:
        case PriceColumn:
        case SumColumn: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case OrderColumn: return QString::number(r.order);
    case ReceivedColumn: return core::dateText(r.received);
    case BrandColumn: return r.brand;
    case TypeColumn: return r.type;
    case PartColumn: return r.part;
    case PartNoColumn: return r.partNo;
    case PiecesColumn: return QString::number(r.pieces);
    case PriceColumn: return report::amountText(r.price);
    case SumColumn: return report::amountText(sum);
    case TechnicianColumn: return r.technician;
    default: return {};
    }
}

QVariant PartsInOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions follow the Column enum's order, one per column up to ColumnCount. A section
    // outside them gives no header.
    static const QStringList captions{QStringLiteral("Поръчка"), QStringLiteral("Приета"), QStringLiteral("Марка"),
                                      QStringLiteral("Вид"),     QStringLiteral("Част"),   QStringLiteral("Каталожен №"),
                                      QStringLiteral("Бр."),     QStringLiteral("Цена"),   QStringLiteral("Сума"),
                                      QStringLiteral("Техник")};
    return section >= 0 && section < captions.size() ? captions[section] : QVariant();
}

} // namespace orders
