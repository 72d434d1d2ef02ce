/*
 * Shows the operations of one OperationFilter in a grid, read from OperationCatalogue::page a page
 * at a time through report::PagedTableModel. The key of the last loaded row is passed as the point
 * to continue from. Lookups that need rows not yet loaded go through findRow, and a single row is
 * reread after an edit. Only the price columns are editable. Dragged rows are encoded in
 * OperationTreeModel's operation format, so the tree can take them as a drop.
 */
#include "orders/OperationListModel.h"

#include "orders/OperationTreeModel.h"
#include "report/Grid.h"

#include <QMimeData>
#include <QSet>

namespace orders {

// kFirstPage and kLargestPage bound the growing page sizes that the base class asks for.
OperationListModel::OperationListModel(OperationCatalogue &catalogue, QObject *parent)
    : PagedTableModel({kFirstPage, kLargestPage}, parent)
    , m_catalogue(catalogue)
{
}

void OperationListModel::show(const OperationFilter &filter)
{
    m_filter = filter;
    // The lambda captures the filter by value, so every page of this load uses the filter shown
    // now; a null `after` asks for the first page.
    load([this, filter](const Operation *after, int count) {
        return m_catalogue.page(filter, after ? std::optional(OperationKey{after->path, after->id}) : std::nullopt,
                                count);
    });
}

int OperationListModel::rowOf(qint64 id)
{
    return findRow([id](const Operation &op) { return op.id == id; });
}

// For example, " AB**" trims to "AB". An empty text leaves an empty prefix that every code begins
// with, which gives the first row.
int OperationListModel::searchPosition(const QString &searchText)
{
    QString prefix = searchText.trimmed();
    if (prefix.startsWith(u'*'))
        return -1;
    while (prefix.endsWith(u'*'))
        prefix.chop(1);
    return findRow([&prefix](const Operation &op) { return op.fields.code.startsWith(prefix, Qt::CaseInsensitive); });
}

void OperationListModel::refresh(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // An operation deleted elsewhere leaves the row as it was.
    if (const auto stored = m_catalogue.operation(rowAt(row).id))
        replaceRow(row, *stored);
}

// Maps a grid column to the stored price it shows, or nullopt for every other column; data() and
// flags() tell price cells apart this way.
std::optional<PriceColumn> OperationListModel::priceColumn(int column)
{
    switch (column) {
    case ClientPriceColumn: return PriceColumn::Client;
    case WarrantyPriceColumn: return PriceColumn::Warranty;
    case WorkerPriceColumn: return PriceColumn::Worker;
    case FromGarantColumn: return PriceColumn::FromGarant;
    }
    return std::nullopt;
}

int OperationListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

core::Money priceOf(const OperationFields &f, PriceColumn column)
{
    switch (column) {
    case PriceColumn::Client: return f.clientPrice;
    case PriceColumn::Warranty: return f.warrantyPrice;
    case PriceColumn::Worker: return f.workerPrice;
    case PriceColumn::FromGarant: return f.fromGarant;
    }
    return {};
}

} // namespace

QVariant OperationListModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past rowCount() give nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Operation &op = rowAt(index.row());
    const auto price = priceColumn(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Prices display and edit as report::amountText; the raw Money is given under
        // report::ValueRole.
        if (price)
            return report::amountText(priceOf(op.fields, *price));
        switch (index.column()) {
        case CodeColumn: return op.fields.code;
        case NameColumn: return op.fields.name;
        case LevelColumn: {
            const QStringList levels = repairLevels();
            // A level outside repairLevels() shows as empty text.
            return op.fields.level >= 0 && op.fields.level < levels.size() ? levels[op.fields.level] : QString();
        }
        case PathColumn: return op.path;
        }
    }
    if (role == report::ValueRole && price)
        return QVariant::fromValue(priceOf(op.fields, *price));
    if (role == Qt::TextAlignmentRole && price)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant OperationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CodeColumn: return QStringLiteral("Код");
    case NameColumn: return QStringLiteral("Операция");
    case LevelColumn: return QStringLiteral("Ниво");
    case ClientPriceColumn: return QStringLiteral("Цена клиент");
    case WarrantyPriceColumn: return QStringLiteral("Техник гаранц.");
    case WorkerPriceColumn: return QStringLiteral("Техник негаранц.");
    case FromGarantColumn: return QStringLiteral("От гарант");
    case PathColumn: return QStringLiteral("Класификация");
    }
    return {};
}

Qt::ItemFlags OperationListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Only the prices are edited in the grid; whether the grid lets them be is its own switch.
    if (priceColumn(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList OperationListModel::mimeTypes() const
{
    return {OperationTreeModel::kOperationsMime};
}

QMimeData *OperationListModel::mimeData(const QModelIndexList &indexes) const
{
    // A selected row comes once for each of its cells.
    QList<qint64> ids;
    // Rows already taken are skipped, so each operation id appears once, in the order its first
    // cell came.
    QSet<int> rows;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || index.row() >= rowCount() || rows.contains(index.row()))
            continue;
        rows.insert(index.row());
        ids.append(rowAt(index.row()).id);
    }
    // No valid row means no drag data.
    if (ids.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(OperationTreeModel::kOperationsMime, OperationTreeModel::encodeIds(ids));
    return data;
}

// Move only, which matches the only action the tree accepts as a drop.
Qt::DropActions OperationListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

} // namespace orders
