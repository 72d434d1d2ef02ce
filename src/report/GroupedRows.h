#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

namespace report {

// A flat list shown in groups by the value of one of its columns, as a tree: a group row
// per value, bold, its first cell saying the column, the value and how many rows it
// holds; the list's rows under it. Without a group column it is the list as it stands, read a page at a
// time as the list is. Grouping reads the whole list first.
class GroupedRows : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GroupedRows(QAbstractItemModel &source, QObject *parent = nullptr);

    // -1: no groups.
    void groupBy(int column);
    int groupColumn() const { return m_column; }
    bool isGroupRow(const QModelIndex &index) const;

    // The list's row of a row here; invalid for a group row.
    QModelIndex mapToSource(const QModelIndex &index) const;
    QModelIndex mapFromSource(const QModelIndex &source) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Group
    {
        QString value; // as the column shows it
        QString text;
        QList<int> rows;
    };

    void regroup(); // inside a reset
    void sourceChanged();

    QAbstractItemModel &m_source;
    int m_column = -1;
    bool m_fetching = false; // reading the list's pages for the groups
    QList<Group> m_groups;
    QList<int> m_groupOfRow; // the group of each row of the list
};

} // namespace report
