#pragma once

#include "orders/OperationCatalogue.h"

#include "report/PagedTableModel.h"

namespace orders {

// The operations of a filter, read a page at a time as the grid scrolls (pages grow as
// more are asked for, so that a printout of every row needs few queries).
class OperationListModel : public report::PagedTableModel<Operation>
{
    Q_OBJECT

public:
    enum Column {
        CodeColumn,
        NameColumn,
        LevelColumn,
        ClientPriceColumn,
        WarrantyPriceColumn,
        WorkerPriceColumn,
        FromGarantColumn,
        PathColumn,
        ColumnCount
    };
    static constexpr int kFirstPage = 100;
    static constexpr int kLargestPage = 5000;

    explicit OperationListModel(OperationCatalogue &catalogue, QObject *parent = nullptr);

    // Starts again from the first row of the filter.
    void show(const OperationFilter &filter);
    void reload() { show(m_filter); }
    const OperationFilter &filter() const { return m_filter; }

    const Operation &operation(int row) const { return rowAt(row); }
    // The row of an operation, reading further pages until it is found; -1 when it is not
    // in the list.
    int rowOf(qint64 id);
    // Where a code search puts the grid: the first row whose code begins with the search
    // text (case aside, a trailing "*" left out), reading the whole list. -1 when none
    // does, and for a text that begins with "*".
    int searchPosition(const QString &searchText);
    // Reads one row again after it was changed.
    void refresh(int row);

    static std::optional<PriceColumn> priceColumn(int column);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    OperationCatalogue &m_catalogue;
    OperationFilter m_filter;
};

} // namespace orders
