#pragma once

#include "desk/WarrantySettlements.h"

#include <QAbstractTableModel>

namespace desk {

// The claims of one list of a guarantor, as the settlement desk shows them.
class WarrantyClaimModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        OrderColumn,
        ClientColumn,
        DeviceColumn,
        ClaimedPartsColumn,
        ClaimedLabourColumn,
        ClaimedColumn,
        SettledPartsColumn,
        SettledLabourColumn,
        SettledColumn,
        DifferenceColumn,
        SettledOnColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setClaims(QList<WarrantyClaim> claims);
    const WarrantyClaim *claimAt(int row) const;
    // The row of a claim; -1 when it is not listed.
    int rowOf(qint64 claimId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<WarrantyClaim> m_claims;
};

} // namespace desk
