#pragma once

#include "desk/HandOverProtocols.h"

#include <QAbstractTableModel>

namespace desk {

// The rows of the protocol register's list.
class ProtocolModel : public QAbstractTableModel
{
    Q_OBJECT

public:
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

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<ProtocolRow> rows);
    const ProtocolRow *rowAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ProtocolRow> m_rows;
};

} // namespace desk
