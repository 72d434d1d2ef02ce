#pragma once

#include "finance/ExchangeRates.h"

#include <QAbstractTableModel>
#include <QList>

namespace finance {

// The rates entered so far, newest day first, read a page at a time as the list scrolls.
// Read-only: a day's rates are never changed once entered.
class RateHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, UsdColumn, EurColumn, ColumnCount };
    static constexpr int kPageSize = 200;

    explicit RateHistoryModel(ExchangeRates &rates, QObject *parent = nullptr);

    // Starts again from the newest day.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    ExchangeRates &m_rates;
    QList<DatedRates> m_rows;
    bool m_more = false;
};

} // namespace finance
