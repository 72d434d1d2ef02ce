#pragma once

#include "stock/PartSearch.h"

#include "report/PagedTableModel.h"

namespace stock {

// The articles of a filter, read a page at a time as the grid scrolls (pages grow as
// more are asked for, so that a printout or export of every row needs few queries).
class PartListModel : public report::PagedTableModel<Article>
{
    Q_OBJECT

public:
    enum Column {
        TypeColumn,
        BrandColumn,
        PartColumn,
        PartNoColumn,
        DescriptionColumn,
        BarcodeColumn,
        CatalogsColumn,
        AmountColumn,
        OutPriceColumn,
        SalePriceColumn,
        SaleCurrencyColumn,
        InPriceColumn, // the cost: shown only to those who may see purchase prices
        InCurrencyColumn,
        ColumnCount
    };
    static constexpr int kFirstPage = 100;
    static constexpr int kLargestPage = 5000;

    explicit PartListModel(PartSearch &search, QObject *parent = nullptr);

    // Starts again from the first row of the filter.
    void show(const PartFilter &filter);
    void reload() { show(m_filter); }
    const PartFilter &filter() const { return m_filter; }

    const Article &article(int row) const { return rowAt(row); }
    // The row of an article, reading further pages until it is found; -1 when the list
    // does not hold it.
    int rowOf(qint64 id);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PartSearch &m_search;
    PartFilter m_filter;
};

} // namespace stock
