/*
 * Declares the protocol register's list model: a RowListModel of ProtocolRow whose column enum
 * fixes the order that the cell switch and the caption array in ProtocolModel.cpp both follow.
 */
#pragma once

#include "desk/HandOverProtocols.h"

#include "desk/RowListModel.h"

namespace desk {

// The rows of the protocol register's list.
class ProtocolModel : public RowListModel<ProtocolRow>
{
    Q_OBJECT

public:
    // ColumnCount must stay last, because its value is the column count given to the base.
    enum Column {
        NumberColumn,
        DayColumn,
        ClientColumn,
        OrderColumn,
        DeviceColumn,
        OldSerialColumn,
        NewSerialColumn,
        ReceivedColumn,
        ReadyColumn,
        PaidColumn,
        SumColumn,
        GuarantorColumn,
        StateColumn,
        ColumnCount
    };

    explicit ProtocolModel(QObject *parent = nullptr)
        : RowListModel(ColumnCount, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace desk
