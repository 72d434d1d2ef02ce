/*
 * Shows an OrderSearch's results as a paged table. run reads the first page itself, then gives
 * PagedTableModel a loader that asks for the page after the last loaded order, so later pages come
 * in as the list scrolls. The query and the totals of all found orders are kept, and the money
 * totals are served through report::TotalRole in the horizontal header, which is refreshed
 * whenever they change. data gives display text, typed values for report::ValueRole, a colour for
 * the state and right alignment for numbers and money.
 */
#include "desk/OrderListModel.h"

#include "desk/OrderStateLook.h"

#include "core/DateText.h"
#include "report/Grid.h"

#include <QColor>

namespace desk {

namespace {

// An invalid date gives a null variant, so the value role carries no date at all for that cell.
QVariant dayValue(const QDate &day) { return day.isValid() ? QVariant(day) : QVariant(); }

QString yesNo(bool value) { return value ? QStringLiteral("Да") : QStringLiteral("Не"); }

// The five money columns; data right-aligns them together with the number.
bool isMoney(int column)
{
    return column == OrderListModel::FeeColumn || column == OrderListModel::LabourColumn
        || column == OrderListModel::PartsColumn || column == OrderListModel::TotalColumn
        || column == OrderListModel::ProfitColumn;
}

} // namespace

OrderListModel::OrderListModel(OrderSearch &search, bool withProfit, QObject *parent)
    : PagedTableModel({kPageSize, kPageSize}, parent)
    , m_search(search)
    , m_withProfit(withProfit)
{
}

void OrderListModel::run(const OrderQuery &query)
{
    // A first page that holds every order found (most searches) is its own total.
    QList<FoundOrder> rows = m_search.page(query, nullptr, kPageSize);
    // A first page shorter than kPageSize holds every match, so its own sums are the totals: 137
    // rows are summed in memory. A full page of 200 may have more behind it and needs the totals
    // query.
    const SearchTotals totals = rows.size() < kPageSize ? OrderSearch::totalsOf(rows) : m_search.totals(query);
    m_query = query;
    m_totals = totals;
    // The loader captures the query by value, so the pages it reads follow this search.
    load([this, query](const FoundOrder *after, int count) { return m_search.page(query, after, count); },
         std::move(rows));
    // The totals live in the header, so the header of every column is refreshed.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void OrderListModel::clear()
{
    // Resetting the query also hides the totals row, since headerData returns nothing for
    // TotalRole without a query.
    m_query.reset();
    m_totals = {};
    clearRows();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

const FoundOrder *OrderListModel::orderAt(int row) const
{
    // Null for a row outside the loaded range.
    return row >= 0 && row < rowCount() ? &rowAt(row) : nullptr;
}

int OrderListModel::rowOf(qint64 number) const
{
    // Searches only the rows loaded so far; an order on a page not yet read gives -1.
    const QList<FoundOrder> &rows = loadedRows();
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].number() == number)
            return row;
    return -1;
}

void OrderListModel::reloadOrder(qint64 number)
{
    const int row = rowOf(number);
    // Nothing happens for an order that is not loaded or when no search has run.
    if (row < 0 || !m_query)
        return;
    // The order stays in the list even when it no longer fits the search, as it was found.
    if (auto fresh = m_search.order(number))
        replaceRow(row, *fresh);
    // An order that can no longer be read keeps its old row. The totals are recounted from the
    // database either way, since the action may have changed sums or which orders match.
    m_totals = m_search.totals(*m_query);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int OrderListModel::columnCount(const QModelIndex &parent) const
{
    // Without the profit right, the last column, ProfitColumn, is simply not counted, which is why
    // it must stay last.
    return parent.isValid() ? 0 : (m_withProfit ? ColumnCount : ColumnCount - 1);
}

QVariant OrderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FoundOrder &f = rowAt(index.row());
    const orders::OrderRow &o = f.order;
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case NumberColumn: return o.number;
        case PaidColumn: return yesNo(f.paid);
        case ReceivedColumn: return core::dateText(o.received);
        case ReadyDateColumn: return core::dateText(o.ready);
        case PaidDateColumn: return core::dateText(o.paid);
        case ReadyColumn: return yesNo(f.ready);
        case ArticleColumn: return o.article;
        case BrandColumn: return o.brand;
        case ModelColumn: return o.model;
        case SerialColumn: return o.serial;
        case FeeColumn: return report::amountText(o.fee);
        case LabourColumn: return report::amountText(o.labour);
        case PartsColumn: return report::amountText(o.parts);
        case TotalColumn: return report::amountText(o.total);
        case ClientColumn: return o.clientName;
        case AddressColumn: return o.clientAddress;
        case PhonesColumn: return o.clientPhones;
        case TechnicianColumn: return o.technician;
        case ExternalColumn: return o.fiscal;
        case WarrantyColumn: return o.warranty ? orders::warrantyListText(*o.warranty) : QString();
        case GuarantorColumn: return o.guarantor;
        case StateColumn:
            return orderStateListText(o.state);
        case ReceivedByColumn: return o.receivedBy.value_or(QString());
        case NewSerialColumn: return f.newSerial;
        case HandedOutByColumn: return f.handedOutBy;
        case ProfitColumn: return report::amountText(f.profit);
        }
        return {};
    }
    // ValueRole gives typed values only for the number, date and money columns; the other columns
    // have none there.
    if (role == report::ValueRole) {
        switch (column) {
        case NumberColumn: return o.number;
        case ReceivedColumn: return dayValue(o.received);
        case ReadyDateColumn: return dayValue(o.ready);
        case PaidDateColumn: return dayValue(o.paid);
        case FeeColumn: return QVariant::fromValue(o.fee);
        case LabourColumn: return QVariant::fromValue(o.labour);
        case PartsColumn: return QVariant::fromValue(o.parts);
        case TotalColumn: return QVariant::fromValue(o.total);
        case ProfitColumn: return QVariant::fromValue(f.profit);
        }
        return {};
    }
    // The state column shows a colour mark beside its text.
    if (role == Qt::DecorationRole && column == StateColumn)
        return orderStateColour(o.state);
    if (role == Qt::TextAlignmentRole && (isMoney(column) || column == NumberColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers fall back to the base class.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Totals appear only under the money columns and only after a search; the profit total stays
    // blank without the right.
    if (role == report::TotalRole) {
        if (!m_query)
            return {};
        switch (section) {
        case FeeColumn: return report::amountText(m_totals.fee);
        case LabourColumn: return report::amountText(m_totals.labour);
        case PartsColumn: return report::amountText(m_totals.parts);
        case TotalColumn: return report::amountText(m_totals.total);
        case ProfitColumn: return m_withProfit ? report::amountText(m_totals.profit) : QString();
        }
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NumberColumn: return QStringLiteral("Поръчка №");
    case PaidColumn: return QStringLiteral("Платена");
    case ReceivedColumn: return QStringLiteral("Приета");
    case ReadyDateColumn: return QStringLiteral("Готова");
    case PaidDateColumn: return QStringLiteral("Платена на");
    case ReadyColumn: return QStringLiteral("Отчетена");
    case ArticleColumn: return QStringLiteral("Артикул");
    case BrandColumn: return QStringLiteral("Марка");
    case ModelColumn: return QStringLiteral("Модел");
    case SerialColumn: return QStringLiteral("Сериен номер");
    case FeeColumn: return QStringLiteral("Такса");
    case LabourColumn: return QStringLiteral("Труд");
    case PartsColumn: return QStringLiteral("Части");
    case TotalColumn: return QStringLiteral("Общо");
    case ClientColumn: return QStringLiteral("Клиент");
    case AddressColumn: return QStringLiteral("Адрес");
    case PhonesColumn: return QStringLiteral("Телефони");
    case TechnicianColumn: return QStringLiteral("Техник");
    case ExternalColumn: return QStringLiteral("Външен номер");
    case WarrantyColumn: return QStringLiteral("Гаранция");
    case GuarantorColumn: return QStringLiteral("Гарант");
    case StateColumn: return QStringLiteral("Състояние");
    case ReceivedByColumn: return QStringLiteral("Приел");
    case NewSerialColumn: return QStringLiteral("Нов сериен номер");
    case HandedOutByColumn: return QStringLiteral("Предал");
    case ProfitColumn: return QStringLiteral("Печалба");
    }
    return {};
}

} // namespace desk
