#pragma once

#include "desk/OrderSearch.h"

#include "report/PagedTableModel.h"

#include <optional>

namespace desk {

// The orders a search found, read a page at a time as the list scrolls, with the totals
// of all of them under the money columns (report::TotalRole). The profit column is there
// only for a clerk who may see the profit.
class OrderListModel : public report::PagedTableModel<FoundOrder>
{
    Q_OBJECT

public:
    enum Column {
        NumberColumn,
        PaidColumn,
        ReceivedColumn,
        ReadyDateColumn,
        PaidDateColumn,
        ReadyColumn,
        ArticleColumn,
        BrandColumn,
        ModelColumn,
        SerialColumn,
        FeeColumn,
        LabourColumn,
        PartsColumn,
        TotalColumn,
        ClientColumn,
        AddressColumn,
        PhonesColumn,
        TechnicianColumn,
        ExternalColumn,
        WarrantyColumn,
        GuarantorColumn,
        StateColumn,
        ReceivedByColumn,
        NewSerialColumn,
        HandedOutByColumn,
        ProfitColumn, // last: left out without the right
        ColumnCount
    };
    static constexpr int kPageSize = 200;

    OrderListModel(OrderSearch &search, bool withProfit, QObject *parent = nullptr);

    // Runs the search from its first page; the list is empty before.
    void run(const OrderQuery &query);
    void clear();
    bool hasRun() const { return m_query.has_value(); }

    // Every order found, read or not yet.
    qint64 foundCount() const { return m_totals.count; }
    const FoundOrder *orderAt(int row) const;
    int rowOf(qint64 number) const;
    // Reads one order of the list again (after an action on it), and the totals.
    void reloadOrder(qint64 number);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    OrderSearch &m_search;
    bool m_withProfit;
    std::optional<OrderQuery> m_query;
    SearchTotals m_totals;
};

} // namespace desk
