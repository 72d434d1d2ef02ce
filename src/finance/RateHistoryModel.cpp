#include "finance/RateHistoryModel.h"

#include "core/DateText.h"

namespace finance {

RateHistoryModel::RateHistoryModel(ExchangeRates &rates, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rates(rates)
{
    reload();
}

void RateHistoryModel::reload()
{
    beginResetModel();
    m_rows = m_rates.history(std::nullopt, kPageSize);
    m_more = m_rows.size() == kPageSize;
    endResetModel();
}

int RateHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RateHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RateHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DatedRates &row = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case DateColumn: return core::dateText(row.day);
        case UsdColumn: return rateText(row.rates.usd);
        case EurColumn: return rateText(row.rates.eur);
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() != DateColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RateHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn: return QStringLiteral("Дата");
    case UsdColumn: return QStringLiteral("USD");
    case EurColumn: return QStringLiteral("EUR");
    }
    return {};
}

bool RateHistoryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void RateHistoryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const QList<DatedRates> page = m_rates.history(m_rows.last().day, kPageSize);
    m_more = page.size() == kPageSize;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

} // namespace finance
