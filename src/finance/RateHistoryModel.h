#pragma once

#include "finance/ExchangeRates.h"

#include "report/PagedTableModel.h"
#include <QList>

namespace finance {

// The rates entered so far, newest day first, read a page at a time as the list scrolls.
// Read-only: a day's rates are never changed once entered.
class RateHistoryModel : public report::PagedTableModel<DatedRates>
{
    Q_OBJECT

public:
    enum Column { DateColumn, UsdColumn, EurColumn, ColumnCount };
    static constexpr int kPageSize = 200;

    explicit RateHistoryModel(ExchangeRates &rates, QObject *parent = nullptr);

    // Starts again from the newest day.
    void reload();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ExchangeRates &m_rates;
};

} // namespace finance
