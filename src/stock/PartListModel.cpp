#include "stock/PartListModel.h"

#include "report/Grid.h"

#include <QLocale>

namespace stock {

namespace {
QString amountText(core::Money amount)
{
    const QString point = QLocale().decimalPoint();
    return amount.toString(point.isEmpty() ? QChar(u'.') : point.front());
}
} // namespace

PartListModel::PartListModel(PartSearch &search, QObject *parent)
    : QAbstractTableModel(parent)
    , m_search(search)
{
}

void PartListModel::show(const PartFilter &filter)
{
    beginResetModel();
    m_filter = filter;
    m_rows = m_search.page(m_filter, std::nullopt, kFirstPage);
    m_more = m_rows.size() == kFirstPage;
    m_nextPage = kFirstPage * 2;
    endResetModel();
}

bool PartListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void PartListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const Article &last = m_rows.last();
    const int count = m_nextPage;
    const QList<Article> page = m_search.page(m_filter, PartKey{last.part, last.id}, count);
    m_more = page.size() == count;
    m_nextPage = std::min(count * 2, kLargestPage);
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

int PartListModel::rowOf(qint64 id)
{
    for (int row = 0;; ++row) {
        if (row == m_rows.size()) {
            if (!canFetchMore({}))
                return -1;
            fetchMore({});
            if (row == m_rows.size())
                return -1;
        }
        if (m_rows[row].id == id)
            return row;
    }
}

int PartListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PartListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Article &a = m_rows[index.row()];
    if (role == report::ValueRole) {
        switch (index.column()) {
        case AmountColumn: return a.amount;
        case OutPriceColumn: return QVariant::fromValue(a.outPrice);
        case SalePriceColumn: return QVariant::fromValue(a.salePrice);
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case AmountColumn:
        case OutPriceColumn:
        case SalePriceColumn: return int(Qt::AlignRight | Qt::AlignVCenter);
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
    case OutPriceColumn: return amountText(a.outPrice);
    case SalePriceColumn: return amountText(a.salePrice);
    }
    return {};
}

QVariant PartListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
    }
    return {};
}

} // namespace stock
