#pragma once

#include "desk/RefusalProtocols.h"

#include <QAbstractTableModel>

namespace desk {

// The orders the register of refused warranties lists.
class RefusalModel : public QAbstractTableModel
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

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<RefusalRow> rows);
    const RefusalRow *rowAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<RefusalRow> m_rows;
};

} // namespace desk
