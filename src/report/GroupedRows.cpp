/*
 * Presents a flat source model either unchanged or as a two-level tree of groups keyed by one
 * column's display text. Internal ids carry the structure: group rows have id 0 and a child
 * carries its group's position plus one, so parent and mapToSource find the group directly.
 * regroup rebuilds the groups and the row-to-group table, always inside a model reset. While flat,
 * source signals are forwarded one by one; while grouped, inserts and rows changing group cause a
 * full reset.
 */
#include "report/GroupedRows.h"

#include "report/Grid.h"

#include <QDate>
#include <QFont>
#include <QScopeGuard>
#include <algorithm>
#include <numeric>

namespace report {

namespace {
constexpr quintptr kTopLevel = 0; // the id of top-level rows; a group's children carry its index + 1
} // namespace

GroupedRows::GroupedRows(QAbstractItemModel &source, QObject *parent)
    : QAbstractItemModel(parent)
    , m_source(source)
{
    connect(&m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&m_source, &QAbstractItemModel::modelReset, this, [this] {
        regroup();
        endResetModel();
    });
    // m_fetching is set while regroup reads pages itself; ignoring those inserts keeps them from
    // starting a second reset inside the one regroup runs in.
    connect(&m_source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int last) {
        if (m_column < 0 && !m_fetching)
            beginInsertRows({}, first, last);
    });
    connect(&m_source, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_fetching)
            return;
        if (m_column < 0)
            endInsertRows();
        else
            sourceChanged();
    });
    connect(&m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // When flat, rows and columns match the source one to one, so the same range is
                // forwarded.
                if (m_column < 0) {
                    Q_EMIT dataChanged(index(topLeft.row(), topLeft.column()), index(bottomRight.row(), bottomRight.column()),
                                       roles);
                    return;
                }
                // Rows that stay in their groups change in place; one that moves regroups the list.
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    if (row >= m_groupOfRow.size()
                        || displayText(m_source.index(row, m_column)) != m_groups[m_groupOfRow[row]].value) {
                        sourceChanged();
                        return;
                    }
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    Q_EMIT dataChanged(mapFromSource(m_source.index(row, topLeft.column())),
                                       mapFromSource(m_source.index(row, bottomRight.column())), roles);
            });
    connect(&m_source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void GroupedRows::groupBy(int column)
{
    // Choosing the current column again skips a reset and the re-reading of the whole list.
    if (column == m_column)
        return;
    beginResetModel();
    m_column = column;
    regroup();
    endResetModel();
}

void GroupedRows::sourceChanged()
{
    beginResetModel();
    regroup();
    endResetModel();
}

void GroupedRows::regroup()
{
    m_groups.clear();
    m_groupOfRow.clear();
    if (m_column < 0)
        return;
    // Every row belongs to its group: the pages not read yet are read first.
    m_fetching = true;
    const auto fetched = qScopeGuard([this] { m_fetching = false; });
    while (m_source.canFetchMore({}))
        m_source.fetchMore({});
    const int rows = m_source.rowCount();
    const QString caption = m_source.headerData(m_column, Qt::Horizontal).toString();
    // Groups are keyed by display text in first-seen order; order keeps the first row's ValueRole
    // data of each, used only for sorting.
    QHash<QString, int> byText;
    QList<QVariant> order;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex cell = m_source.index(row, m_column);
        const QString value = displayText(cell);
        auto found = byText.find(value);
        if (found == byText.end()) {
            found = byText.insert(value, int(m_groups.size()));
            m_groups.append({value, caption + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("(няма)") : value), {}});
            order.append(cell.data(ValueRole));
        }
        m_groups[*found].rows.append(row);
    }
    // Groups by their value: days and numbers as such, texts as the language sorts them.
    QList<int> positions(m_groups.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Two dates or two LongLong values compare as such; any other pair, mixed types included,
    // compares group texts by locale, which orders by shown value since every text starts with the
    // same caption. stable_sort keeps equal groups in first-seen order.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const QVariant &x = order[a], &y = order[b];
        if (x.typeId() == QMetaType::QDate && y.typeId() == QMetaType::QDate)
            return x.toDate() < y.toDate();
        if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong)
            return x.toLongLong() < y.toLongLong();
        return m_groups[a].text.localeAwareCompare(m_groups[b].text) < 0;
    });
    QList<Group> sorted;
    for (int p : positions)
        sorted.append(std::move(m_groups[p]));
    m_groups = std::move(sorted);
    m_groupOfRow.resize(rows);
    for (int g = 0; g < m_groups.size(); ++g) {
        Group &group = m_groups[g];
        // The count is added after sorting so it never affects the order.
        group.text += QStringLiteral(" (%1)").arg(group.rows.size());
        for (int row : group.rows)
            m_groupOfRow[row] = g;
    }
}

bool GroupedRows::isGroupRow(const QModelIndex &index) const
{
    // Flat top-level rows also carry id 0, hence the check on m_column.
    return index.isValid() && m_column >= 0 && index.internalId() == kTopLevel;
}

QModelIndex GroupedRows::mapToSource(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    if (m_column < 0)
        return m_source.index(index.row(), index.column());
    if (index.internalId() == kTopLevel)
        return {};
    const Group &group = m_groups[int(index.internalId() - 1)];
    return m_source.index(group.rows[index.row()], index.column());
}

QModelIndex GroupedRows::mapFromSource(const QModelIndex &source) const
{
    if (!source.isValid())
        return {};
    if (m_column < 0)
        return index(source.row(), source.column());
    // Rows the source gained after the last regroup have no group yet and map to an invalid index.
    if (source.row() >= m_groupOfRow.size())
        return {};
    const int g = m_groupOfRow[source.row()];
    // Example: source row 7 in group 2, whose rows are 3, 7 and 9, becomes row 1 under group 2
    // with id 3.
    return createIndex(int(m_groups[g].rows.indexOf(source.row())), source.column(), quintptr(g + 1));
}

QModelIndex GroupedRows::index(int row, int column, const QModelIndex &parent) const
{
    // Bounds come from rowCount, so children exist only under column 0 of a group row.
    if (row < 0 || column < 0 || row >= rowCount(parent) || column >= columnCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kTopLevel);
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupedRows::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

int GroupedRows::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_column < 0 ? m_source.rowCount() : int(m_groups.size());
    if (isGroupRow(parent) && parent.column() == 0)
        return int(m_groups[parent.row()].rows.size());
    return 0;
}

int GroupedRows::columnCount(const QModelIndex &) const
{
    return m_source.columnCount();
}

bool GroupedRows::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant GroupedRows::data(const QModelIndex &index, int role) const
{
    // Source rows answer every role from the source; a group row is bold in every column and shows
    // its text in column 0 only.
    if (!isGroupRow(index))
        return mapToSource(index).data(role);
    const Group &group = m_groups[index.row()];
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return index.column() == 0 && role == Qt::DisplayRole ? QVariant(group.text) : QVariant();
}

QVariant GroupedRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source.headerData(section, orientation, role);
}

Qt::ItemFlags GroupedRows::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GroupedRows::canFetchMore(const QModelIndex &parent) const
{
    // While grouped, regroup has already read every page, so nothing more is offered.
    return m_column < 0 && !parent.isValid() && m_source.canFetchMore({});
}

void GroupedRows::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_source.fetchMore({});
}

} // namespace report
