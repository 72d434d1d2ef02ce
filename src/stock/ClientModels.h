#pragma once

#include "report/PagedTableModel.h"
#include "stock/Clients.h"
#include "stock/PackageSale.h"

#include <QAbstractTableModel>

namespace stock {

// The client firms, read a page at a time as the grid scrolls; optionally only those
// whose name begins with some letters.
class FirmListModel : public report::PagedTableModel<Firm>
{
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        TaxNumberColumn,
        RegistrationColumn,
        MolColumn,
        AddressColumn,
        ContactColumn,
        PhonesColumn,
        EmailColumn,
        WebColumn,
        MoreInfoColumn,
        ReductionColumn,
        JobsReductionColumn,
        ColumnCount
    };

    FirmListModel(Clients &clients, QObject *parent = nullptr);

    void show(const QString &prefix = {});
    void reload() { show(m_prefix); }
    const Firm &firm(int row) const { return rowAt(row); }
    // The row of a firm, reading further pages until it is found; -1 when not listed.
    int rowOf(qint64 id);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Clients &m_clients;
    QString m_prefix;
};

// The lines of a goods receipt: being made, or as recorded.
class ReceiptLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { PartColumn, PartNoColumn, SerialColumn, PiecesColumn, PriceColumn, CurrencyColumn, TotalColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void show(QList<ReceiptLine> lines);
    const QList<ReceiptLine> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ReceiptLine> m_lines;
};

} // namespace stock
