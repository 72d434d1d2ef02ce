#pragma once

#include "desk/BatchReception.h"

#include <QAbstractTableModel>

namespace desk {

// The inventory of a batch as its screen lists it, with a running number and, once
// stored, each device's order number.
class BatchInventoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        RowColumn,
        OrderColumn,
        ArticleColumn,
        BrandColumn,
        ModelColumn,
        SerialColumn,
        AccessoriesColumn,
        DefectColumn,
        FiscalColumn,
        WarrantyColumn,
        GuarantorColumn,
        PromisedColumn,
        CodeGetColumn,
        DeliveryColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setDevices(const QList<BatchDevice> &devices);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<BatchDevice> m_devices;
};

} // namespace desk
