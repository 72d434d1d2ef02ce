/*
 * Shows PartSearch results as a paged table of Article rows. show() keeps the filter and gives the
 * base model a loader. For each further page, the loader asks the search for the rows after the
 * last loaded article, keyed by its part and id. data() gives raw values under report::ValueRole
 * for the quantity and price columns, and formatted text for display.
 */
#include "stock/PartListModel.h"

#include "report/Grid.h"
#include "store/Currency.h"

namespace stock {

namespace {
// An unknown currency code shows as empty text rather than as leva.
QString currencyText(int code)
{
    const auto currency = store::currencyFromCode(code);
    return currency ? store::currencySign(*currency) : QString();
}
} // namespace

// The first page size and the largest page size go to the paging base.
PartListModel::PartListModel(PartSearch &search, QObject *parent)
    : PagedTableModel({kFirstPage, kLargestPage}, parent)
    , m_search(search)
{
}

void PartListModel::show(const PartFilter &filter)
{
    m_filter = filter;
    // The filter is captured by value, so later pages of this load use the filter this call was
    // given.
    load([this, filter](const Article *after, int count) {
        // A null `after` asks for the first page; otherwise the key is the last loaded row's part
        // and id.
        return m_search.page(filter, after ? std::optional(PartKey{after->part, after->id}) : std::nullopt, count);
    });
}

int PartListModel::rowOf(qint64 id)
{
    // Rows are matched by article id.
    return findRow([id](const Article &a) { return a.id == id; });
}

int PartListModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent means a child index, and this flat table has no children.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Article &a = rowAt(index.row());
    // Raw values let the grid compute with the quantity and price columns.
    if (role == report::ValueRole) {
        switch (index.column()) {
        case AmountColumn: return a.amount;
        case OutPriceColumn: return QVariant::fromValue(a.outPrice);
        case SalePriceColumn: return QVariant::fromValue(a.salePrice);
        case InPriceColumn: return QVariant::fromValue(a.inPrice);
        default: return {};
        }
    }
    // The quantity and the three prices are right-aligned.
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case AmountColumn:
        case OutPriceColumn:
        case SalePriceColumn:
        case InPriceColumn: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TypeColumn: return a.type;
    case BrandColumn: return a.brand;
    case PartColumn: return a.part;
    case PartNoColumn: return a.partNo;
    case DescriptionColumn: return a.description;
    case BarcodeColumn: return a.barcode;
    case CatalogsColumn: return a.catalogs;
    case AmountColumn: return a.amount;
    case OutPriceColumn: return report::amountText(a.outPrice);
    case SalePriceColumn: return report::amountText(a.salePrice);
    case SaleCurrencyColumn: return currencyText(a.saleCurrency);
    case InPriceColumn: return report::amountText(a.inPrice);
    case InCurrencyColumn: return currencyText(a.inCurrency);
    }
    return {};
}

QVariant PartListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display use the default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TypeColumn: return QStringLiteral("Тип");
    case BrandColumn: return QStringLiteral("Марка");
    case PartColumn: return QStringLiteral("Обозначение");
    case PartNoColumn: return QStringLiteral("Каталожен №");
    case DescriptionColumn: return QStringLiteral("Описание");
    case BarcodeColumn: return QStringLiteral("Баркод");
    case CatalogsColumn: return QStringLiteral("Каталози");
    case AmountColumn: return QStringLiteral("Наличност");
    case OutPriceColumn: return QStringLiteral("Цена в поръчка");
    case SalePriceColumn: return QStringLiteral("Продажна цена");
    case SaleCurrencyColumn: return QStringLiteral("Валута");
    case InPriceColumn: return QStringLiteral("Доставна цена");
    case InCurrencyColumn: return QStringLiteral("Валута дост.");
    }
    return {};
}

} // namespace stock
