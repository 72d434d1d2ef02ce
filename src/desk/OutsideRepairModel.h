#pragma once

#include "desk/OutsideRepairs.h"

#include "report/PagedTableModel.h"

namespace desk {

// The sendings of a list of the register, read a page at a time as the grid scrolls.
class OutsideRepairModel : public report::PagedTableModel<OutsideRepair>
{
    Q_OBJECT

public:
    enum Column {
        OrderColumn,
        SentColumn,
        WorkshopColumn,
        DeviceColumn,
        ClientColumn,
        BackColumn,
        RepairedColumn,
        PriceColumn,
        CurrencyColumn,
        PaidColumn,
        StateColumn,
        AddressColumn,
        SerialColumn,
        PhonesColumn,
        DefectColumn,
        ColumnCount
    };
    static constexpr int kPageSize = 200;

    OutsideRepairModel(OutsideRepairs &repairs, QObject *parent = nullptr);

    // Runs the list from its first page.
    void run(const OutsideQuery &query);
    const OutsideRepair *sendingAt(int row) const;
    // Reads one sending again (after its return or payment).
    void reload(int row);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    OutsideRepairs &m_repairs;
};

} // namespace desk
