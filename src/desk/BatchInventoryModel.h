#pragma once

#include "desk/BatchReception.h"

#include "desk/RowListModel.h"

namespace desk {

// The inventory of a batch as its screen lists it, with a running number and, once
// stored, each device's order number.
class BatchInventoryModel : public RowListModel<BatchDevice>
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

    explicit BatchInventoryModel(QObject *parent = nullptr)
        : RowListModel(ColumnCount, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace desk
