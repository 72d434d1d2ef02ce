/*
 * Reads the moves of parts between stock and repair orders a page at a time and shows them in a
 * grid. PartMoves::page builds one query over part_moves, with left joins for the clerk, article,
 * brand, type and order. The query is bounded by an optional period and continues after the last
 * row of the previous page. PartMovesModel, through FilteredPagedModel, asks for those pages with
 * a PartMovesPeriod and turns each PartMove into display text, raw values and headers.
 */
#include "stock/PartMoves.h"

#include "core/DateText.h"
#include "orders/WarrantyType.h"
#include "report/Grid.h"
#include "store/Database.h"
#include "store/Query.h"

namespace stock {

using store::Query;

QString PartMove::condition(qint64 amount)
{
    // Only a negative amount counts as taken; zero and positive amounts both read as returned.
    return amount < 0 ? QStringLiteral("Изтеглена от склада") : QStringLiteral("Върната в склада");
}

PartMoves::PartMoves(store::Database &db)
    : m_db(db)
{
}

QList<PartMove> PartMoves::page(const PartMovesPeriod &period, const PartMove *after, int count)
{
    // A bound of the period adds a clause only when its day is valid, and the same test decides
    // below which values are bound, so clauses and binds must stay in step.
    QStringList where;
    if (period.from.isValid())
        where << QStringLiteral("m.data >= :from");
    if (period.to.isValid())
        where << QStringLiteral("m.data <= :to");
    // A page continues in the order of "m.data, m.id". If the last row was on day D with id 40,
    // the next page takes the rows of D with an id above 40 and every row of a later day.
    if (after)
        // The lower bound on the day lets the date index start where the page does.
        where << QStringLiteral("m.data >= :afterDay and (m.data > :sameDay or m.id > :afterId)");
    // An order's warranty type reads 0 when null, as the order lists read it; a move
    // whose order is gone has none.
    QString sql = QStringLiteral("select m.id, m.data, m.chas, c.Name, p.Part, b.Marka, t.Type, m.idPor, "
                                 "case when o.idPor is null then null else coalesce(o.TypeWarr, 0) end, "
                                 "m.amnt, m.serial from part_moves m "
                                 "left join clerks c on c.id = m.idClerk left join parts p on p.id = m.idPart "
                                 "left join partMarka b on b.id = p.idMarka left join typeparts t on t.id = p.TypeID "
                                 "left join porychka o on o.idPor = m.idPor ");
    // With no period and no previous row the query has no where clause; the trailing space keeps
    // the order clause apart.
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + u' ';
    sql += QStringLiteral("order by m.data, m.id limit :count");
    Query q(m_db, sql);
    if (period.from.isValid())
        q.bind(QStringLiteral(":from"), period.from);
    if (period.to.isValid())
        q.bind(QStringLiteral(":to"), period.to);
    // The previous row's day is bound twice, under :afterDay and :sameDay, because the clause
    // names it in two places.
    if (after)
        q.bind(QStringLiteral(":afterDay"), after->day)
            .bind(QStringLiteral(":sameDay"), after->day)
            .bind(QStringLiteral(":afterId"), after->id);
    q.bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<PartMove> rows;
    while (q.next()) {
        PartMove r;
        r.id = q.integer(0);
        r.day = q.date(1);
        r.time = q.time(2);
        r.clerk = q.text(3);
        r.part = q.text(4);
        r.brand = q.text(5);
        r.type = q.text(6);
        r.order = q.integer(7);
        // Column 8 is null when the move's order is missing, which leaves warranty empty; a code
        // that warrantyTypeFromCode does not know also leaves it empty.
        if (!q.isNull(8))
            if (const auto type = orders::warrantyTypeFromCode(q.integer(8)))
                r.warranty = orders::warrantyListText(*type);
        r.amount = q.integer(9);
        r.serial = q.text(10);
        rows.append(r);
    }
    return rows;
}

PartMovesModel::PartMovesModel(PartMoves &moves, QObject *parent)
    : FilteredPagedModel(moves, ColumnCount, parent)
{
}

QVariant PartMovesModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past rowCount() yield an empty value instead of reaching rowAt.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PartMove &r = rowAt(index.row());
    const bool number = index.column() == AmountColumn || index.column() == OrderColumn;
    // ValueRole gives the raw date, amount and order number and nothing for the other columns,
    // while the display role below turns the date and time into text.
    if (role == report::ValueRole) {
        switch (index.column()) {
        case DateColumn: return r.day;
        case AmountColumn: return r.amount;
        case OrderColumn: return r.order;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case DateColumn: return core::dateText(r.day);
    // An invalid time shows as an empty cell; otherwise only hours and minutes are shown.
    case TimeColumn: return r.time.isValid() ? r.time.toString(QStringLiteral("HH:mm")) : QString();
    case ClerkColumn: return r.clerk;
    case TypeColumn: return r.type;
    case BrandColumn: return r.brand;
    case PartColumn: return r.part;
    case SerialColumn: return r.serial;
    case AmountColumn: return r.amount;
    case OrderColumn: return r.order;
    case WarrantyColumn: return r.warranty;
    case ConditionColumn: return r.condition();
    }
    return {};
}

QVariant PartMovesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and every role but display fall back to the default of QAbstractTableModel.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn: return QStringLiteral("Дата");
    case TimeColumn: return QStringLiteral("Час");
    case ClerkColumn: return QStringLiteral("Служител");
    case TypeColumn: return QStringLiteral("Тип");
    case BrandColumn: return QStringLiteral("Марка");
    case PartColumn: return QStringLiteral("Наименование");
    case SerialColumn: return QStringLiteral("Сериен №");
    case AmountColumn: return QStringLiteral("Бр.");
    case OrderColumn: return QStringLiteral("Поръчка");
    case WarrantyColumn: return QStringLiteral("Гаранция");
    case ConditionColumn: return QStringLiteral("Движение");
    }
    return {};
}

} // namespace stock
