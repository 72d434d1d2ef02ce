#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <algorithm>
#include <functional>
#include <optional>

namespace report {

// The page sizes of a list read as it scrolls: the first page, and how far the following
// ones may grow (each twice the one before). Equal sizes read every page alike; growing
// pages let a printout or export of every row get by with few queries.
struct Pages
{
    int first = 200;
    int largest = 200;
};

// A list model whose rows are read a page at a time as the view scrolls: each page comes
// after the last row read, in the list's own order. A derived model names the columns and
// shows the cells; the rows stay here.
template<typename Row>
class PagedTableModel : public QAbstractTableModel
{
public:
    // Up to `count` rows that come after `after` (from the start when null).
    using Reader = std::function<QList<Row>(const Row *after, int count)>;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_more; }

    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        const int count = m_nextPage;
        const QList<Row> page = m_reader(&m_rows.last(), count);
        m_more = page.size() == count;
        m_nextPage = std::min(count * 2, m_pages.largest);
        if (page.isEmpty())
            return;
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
        m_rows.append(page);
        endInsertRows();
    }

    const Row &rowAt(int row) const { return m_rows[row]; }
    const QList<Row> &loadedRows() const { return m_rows; }

    // The first row that `matches`, reading further pages until one does; -1 when none
    // in the whole list does.
    int findRow(const std::function<bool(const Row &)> &matches)
    {
        for (int row = 0;; ++row) {
            if (row == m_rows.size()) {
                if (!canFetchMore({}))
                    return -1;
                fetchMore({});
                if (row == m_rows.size())
                    return -1;
            }
            if (matches(m_rows[row]))
                return row;
        }
    }

protected:
    explicit PagedTableModel(Pages pages, QObject *parent = nullptr)
        : QAbstractTableModel(parent)
        , m_pages(pages)
    {
    }

    // Starts again from the first page of what `reader` reads (or `firstPage`, when the
    // caller has read it already). The page is read before the list changes, so that a
    // failure leaves the list as it was.
    void load(Reader reader, std::optional<QList<Row>> firstPage = std::nullopt)
    {
        QList<Row> rows = firstPage ? std::move(*firstPage) : reader(nullptr, m_pages.first);
        beginResetModel();
        m_reader = std::move(reader);
        m_rows = std::move(rows);
        m_more = m_rows.size() == m_pages.first;
        m_nextPage = std::min(m_pages.first * 2, m_pages.largest);
        endResetModel();
    }

    void clearRows()
    {
        beginResetModel();
        m_reader = {};
        m_rows.clear();
        m_more = false;
        endResetModel();
    }

    // A row read again after it was changed; the view is told.
    void replaceRow(int row, const Row &value)
    {
        m_rows[row] = value;
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

private:
    Pages m_pages;
    Reader m_reader;
    QList<Row> m_rows;
    int m_nextPage = 0;
    bool m_more = false;
};

// A paged list of what one source reads under a filter: show(filter) starts the list
// again from the source's `page(filter, after, count)`, in pages that grow for a
// printout or export of every row.
template<typename Source, typename Row, typename Filter>
class FilteredPagedModel : public PagedTableModel<Row>
{
public:
    void show(const Filter &filter)
    {
        this->load([this, filter](const Row *after, int count) { return m_source.page(filter, after, count); });
    }

    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

protected:
    FilteredPagedModel(Source &source, int columns, QObject *parent)
        : PagedTableModel<Row>({200, 5000}, parent)
        , m_source(source)
        , m_columns(columns)
    {
    }

private:
    Source &m_source;
    int m_columns;
};

} // namespace report
