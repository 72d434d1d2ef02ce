#pragma once

#include "desk/RefusalProtocols.h"

#include "desk/RowListModel.h"

namespace desk {

// The orders the register of refused warranties lists.
class RefusalModel : public RowListModel<RefusalRow>
{
    Q_OBJECT

public:
    enum Column {
        OrderColumn,
        ReceivedColumn,
        ArticleColumn,
        BrandColumn,
        ModelColumn,
        SerialColumn,
        ClientColumn,
        AddressColumn,
        PhonesColumn,
        TechnicianColumn,
        ReadyColumn,
        FiscalColumn,
        WarrantyColumn,
        GuarantorColumn,
        StateColumn,
        ColumnCount
    };

    explicit RefusalModel(QObject *parent = nullptr)
        : RowListModel(ColumnCount, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace desk
