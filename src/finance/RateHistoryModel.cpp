/*
 * Shows the entered exchange rates as a three-column table, newest day first. Pages are read
 * through ExchangeRates::history, using the last shown day as the cursor.
 */
#include "finance/RateHistoryModel.h"

#include "core/DateText.h"
#include "report/Grid.h"

namespace finance {

RateHistoryModel::RateHistoryModel(ExchangeRates &rates, QObject *parent)
    : PagedTableModel({kPageSize, kPageSize}, parent)
    , m_rates(rates)
{
    reload();
}

void RateHistoryModel::reload()
{
    // The first page is asked for with no day. Each later page passes the day of the last row
    // read, so history gives the rows after it in that order.
    load([this](const DatedRates *after, int count) {
        return m_rates.history(after ? std::optional(after->day) : std::nullopt, count);
    });
}

int RateHistoryModel::columnCount(const QModelIndex &parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RateHistoryModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the loaded rows give nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DatedRates &row = rowAt(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case DateColumn: return core::dateText(row.day);
        case UsdColumn: return report::rateText(row.rates.usd);
        case EurColumn: return report::rateText(row.rates.eur);
        }
    }
    // Only the rate columns are right-aligned; the date column keeps the default.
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

} // namespace finance
