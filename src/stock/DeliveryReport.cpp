/*
 * Reads the delivery log for a report. The static helpers set and clamp the report's period and
 * tidy the filter form. page() turns a DeliveryFilter into one query that reads a page at a time,
 * ordered by day and then id, and continues after the last row already read. historyOf() lists one
 * article's deliveries, newest first. DeliveryReportModel is a FilteredPagedModel over the report:
 * under report::ValueRole it gives raw numbers, and as display text it gives formatted values.
 * page() searches by the text exactly as the filter holds it, so filter() is the step that drops a
 * search text that is too short.
 */
#include "stock/DeliveryReport.h"

#include "core/DateText.h"
#include "report/Grid.h"
#include "store/Query.h"
#include "store/TextMatch.h"

namespace stock {

using store::Query;

DeliveryReport::DeliveryReport(store::Database &db)
    : m_db(db)
{
}

std::pair<QDate, QDate> DeliveryReport::defaultPeriod(const QDate &today)
{
    // The period starts on the 1st of today's month.
    const QDate first(today.year(), today.month(), 1);
    // On the 15th the period runs from the 1st to the 15th. On the 1st it starts a month earlier,
    // so the period is never a single day.
    return {today.day() == 1 ? first.addMonths(-1) : first, today};
}

std::pair<QDate, QDate> DeliveryReport::fromChanged(QDate from, QDate to, const QDate &today)
{
    // Dates are clamped only when both are set. An empty from-date or to-date leaves the pair as
    // it was given.
    if (from.isValid() && to.isValid()) {
        if (from > today)
            from = today;
        // The to-date follows the from-date forward. With the from-date moved to the 20th and the
        // to-date on the 10th, the to-date also becomes the 20th.
        if (to < from)
            to = from;
    }
    return {from, to};
}

std::pair<QDate, QDate> DeliveryReport::toChanged(QDate from, QDate to, const QDate &today)
{
    // An empty to-date changes nothing. An empty from-date is never filled in, only moved back
    // when it lies after the to-date.
    if (to.isValid()) {
        if (to > today)
            to = today;
        if (from.isValid() && from > to)
            from = to;
    }
    return {from, to};
}

DeliveryFilter DeliveryReport::filter(const DeliveryReportForm &form)
{
    // Starts as a copy of the form with no note.
    DeliveryFilter f{form, std::nullopt};
    f.form.text = form.text.trimmed();
    // The text is trimmed before its length is counted, so text made only of spaces becomes empty
    // and gets no note. "ab" is cleared with the note, and "abc" is kept.
    if (!f.form.text.isEmpty() && f.form.text.size() < 3) {
        f.note = core::DomainError{QStringLiteral("Въведете поне 3 символа за търсене!"), QStringLiteral("Съобщение"),
                                   QStringLiteral("searchStr"), core::PromptIcon::Warning};
        f.form.text.clear();
    }
    return f;
}

QList<DeliveryRow> DeliveryReport::page(const DeliveryFilter &filter, const DeliveryRow *after, int count)
{
    const DeliveryReportForm &f = filter.form;
    // The article search condition is built for the database's engine.
    const store::Engine engine = m_db.engine();
    QStringList where;
    // Each condition added here is matched by a bind below under the same test. If one is changed
    // without the other, the query has a placeholder with no value or a value with no placeholder.
    if (!f.text.isEmpty())
        where << articleSearchCondition(engine, f.column, QStringLiteral("s.serial"), QStringLiteral(":text"));
    if (f.from.isValid())
        where << QStringLiteral("s.Data >= :from");
    if (f.to.isValid())
        where << QStringLiteral("s.Data <= :to");
    if (f.supplierId != 0)
        where << QStringLiteral("s.idDost = :supplier");
    // Continues after the given row in (Data, id) order, so each page starts just past the last
    // row of the previous one.
    if (after)
        // The lower bound on the day lets the date index start where the page does.
        where << QStringLiteral("s.Data >= :afterDay and (s.Data > :sameDay or s.id > :afterId)");
    // Left joins keep a delivery whose article, type, brand or supplier no longer exists; those
    // columns then come back empty.
    QString sql = QStringLiteral("select s.id, s.Data, d.Name, p.Part, p.PartNo, t.Type, p.Opis, m.Marka, s.Price, "
                                 "s.idVal, s.amnt, s.serial from sprDost s "
                                 "left join parts p on p.id = s.partID left join typeparts t on t.id = p.TypeID "
                                 "left join partMarka m on m.id = p.idMarka left join delivers d on d.id = s.idDost ");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + u' ';
    // This order must match the condition on the after-row. If the two disagree, pages overlap or
    // skip rows.
    sql += QStringLiteral("order by s.Data, s.id limit :count");
    Query q(m_db, sql);
    // The text is matched as a "contains" pattern rather than as an exact value.
    if (!f.text.isEmpty())
        q.bind(QStringLiteral(":text"), store::textmatch::containsPattern(f.text));
    if (f.from.isValid())
        q.bind(QStringLiteral(":from"), f.from);
    if (f.to.isValid())
        q.bind(QStringLiteral(":to"), f.to);
    if (f.supplierId != 0)
        q.bind(QStringLiteral(":supplier"), f.supplierId);
    // :afterDay and :sameDay take the same day but are named and bound separately.
    if (after)
        q.bind(QStringLiteral(":afterDay"), after->day)
            .bind(QStringLiteral(":sameDay"), after->day)
            .bind(QStringLiteral(":afterId"), after->id);
    q.bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<DeliveryRow> rows;
    // Column indexes follow the select list. A currency code that is not known reads as leva.
    while (q.next())
        rows.append({q.integer(0), q.date(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7),
                     q.money(8), store::currencyFromCode(q.integer(9)).value_or(store::Currency::Leva), q.integer(10),
                     q.text(11)});
    return rows;
}

QList<DeliveryRow> DeliveryReport::historyOf(qint64 partId, int count)
{
    // Only the columns a history needs are read. The article, type, brand and description fields
    // of each row stay empty.
    Query q(m_db, QStringLiteral("select s.id, s.Data, d.Name, s.Price, s.idVal, s.amnt, s.serial from sprDost s "
                                 "left join delivers d on d.id = s.idDost where s.partID = :part "
                                 "order by s.Data desc, s.id desc limit :count"));
    q.bind(QStringLiteral(":part"), partId).bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<DeliveryRow> rows;
    while (q.next()) {
        DeliveryRow r;
        r.id = q.integer(0);
        r.day = q.date(1);
        r.supplier = q.text(2);
        r.price = q.money(3);
        r.currency = store::currencyFromCode(q.integer(4)).value_or(store::Currency::Leva);
        r.amount = q.integer(5);
        r.serial = q.text(6);
        rows.append(r);
    }
    return rows;
}

// ColumnCount tells the base model how many columns the grid has.
DeliveryReportModel::DeliveryReportModel(DeliveryReport &report, QObject *parent)
    : FilteredPagedModel(report, ColumnCount, parent)
{
}

QVariant DeliveryReportModel::data(const QModelIndex &index, int role) const
{
    // A row past those loaded so far gives nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DeliveryRow &r = rowAt(index.row());
    const bool number = index.column() == AmountColumn || index.column() == PriceColumn || index.column() == SumColumn;
    // The raw value lets the grid compute with the number columns; every other column gives
    // nothing under this role.
    if (role == report::ValueRole) {
        switch (index.column()) {
        case AmountColumn: return r.amount;
        case PriceColumn: return QVariant::fromValue(r.price);
        // The sum is price × amount, in the row's own currency.
        case SumColumn: return QVariant::fromValue(r.sum());
        default: return {};
        }
    }
    // Only the amount, price and sum columns are right-aligned.
    if (role == Qt::TextAlignmentRole)
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case DateColumn: return core::dateText(r.day);
    case SupplierColumn: return r.supplier;
    case TypeColumn: return r.type;
    case BrandColumn: return r.brand;
    case PartColumn: return r.part;
    case PartNoColumn: return r.partNo;
    case DescriptionColumn: return r.description;
    case SerialColumn: return r.serial;
    case AmountColumn: return r.amount;
    case PriceColumn: return report::amountText(r.price);
    case CurrencyColumn: return store::currencySign(r.currency);
    case SumColumn: return report::amountText(r.sum());
    }
    return {};
}

QVariant DeliveryReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display fall back to the default headers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn: return QStringLiteral("Дата");
    case SupplierColumn: return QStringLiteral("Доставчик");
    case TypeColumn: return QStringLiteral("Тип");
    case BrandColumn: return QStringLiteral("Марка");
    case PartColumn: return QStringLiteral("Обозначение");
    case PartNoColumn: return QStringLiteral("Каталожен №");
    case DescriptionColumn: return QStringLiteral("Описание");
    case SerialColumn: return QStringLiteral("Сериен №");
    case AmountColumn: return QStringLiteral("Количество");
    case PriceColumn: return QStringLiteral("Цена");
    case CurrencyColumn: return QStringLiteral("Валута");
    case SumColumn: return QStringLiteral("Сума");
    }
    return {};
}

} // namespace stock
