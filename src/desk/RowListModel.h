#pragma once

#include <QAbstractTableModel>
#include <QList>

namespace desk {

// A list of rows held whole, each row a struct, shown by a subclass's data().
template<typename Row>
class RowListModel : public QAbstractTableModel
{
public:
    RowListModel(int columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_columns(columns)
    {
    }

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    const Row *rowAt(int row) const { return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

private:
    QList<Row> m_rows;
    int m_columns;
};

} // namespace desk
