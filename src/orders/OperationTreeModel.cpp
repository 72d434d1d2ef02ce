/*
 * Presents the stored operation groups as a Qt item model, built in memory from
 * OperationCatalogue::nodes() on each reload. Nodes are owned by m_nodes and linked by raw
 * pointers (up, children, m_byId), and each index carries its Node as its internal pointer, so
 * indexes from before reload() or removeUnnamed() point at freed nodes. One unnamed node at a time
 * can be added so that a new name can be typed. Drags carry a single node id or a list of
 * operation ids. Drops are checked, then reported through signals without changing the model.
 */
#include "orders/OperationTreeModel.h"

#include <QMimeData>

namespace orders {

// For example, [3, 7, 12] gives "3,7,12"; an empty list gives empty data.
QByteArray OperationTreeModel::encodeIds(const QList<qint64> &ids)
{
    QByteArrayList parts;
    for (const qint64 id : ids)
        parts.append(QByteArray::number(id));
    return parts.join(',');
}

// Drops parts that are not numbers or not positive, so empty data gives an empty list.
QList<qint64> OperationTreeModel::decodeIds(const QByteArray &data)
{
    QList<qint64> ids;
    for (const QByteArray &part : data.split(',')) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    return ids;
}

OperationTreeModel::OperationTreeModel(OperationCatalogue &catalogue, QObject *parent)
    : QAbstractItemModel(parent)
    , m_catalogue(catalogue)
{
    reload();
}

// Case-insensitive by name, with ties broken by id, so the order stays the same between reloads.
void OperationTreeModel::sortChildren(QList<Node *> &children)
{
    std::sort(children.begin(), children.end(), [](const Node *a, const Node *b) {
        const int byName = a->name.compare(b->name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a->id < b->id;
    });
}

// Clearing m_nodes also frees the unnamed node, so m_unnamed is reset along with it.
void OperationTreeModel::reload()
{
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_byId.clear();
    m_unnamed = nullptr;
    const QList<OperationNode> stored = m_catalogue.nodes();
    m_nodes.reserve(stored.size());
    m_byId.reserve(stored.size());
    // The first pass creates every node so that the second can link parents whatever order they
    // come in.
    for (const OperationNode &n : stored) {
        m_nodes.push_back(std::make_unique<Node>(Node{n.id, n.name, nullptr, {}}));
        m_byId.insert(n.id, m_nodes.back().get());
    }
    for (const OperationNode &n : stored) {
        Node *node = m_byId.value(n.id);
        // kNoParent or an id with no node gives null.
        Node *up = m_byId.value(n.parent);
        // A node whose parent is missing is shown at the top, where it can still be reached.
        if (up && up != node) {
            node->up = up;
            up->children.append(node);
        } else {
            m_top.append(node);
        }
    }
    // Nodes in a loop of parents are not reachable from the top: show them there too.
    const auto reach = [](Node *from) {
        QList<Node *> pending{from};
        while (!pending.isEmpty()) {
            Node *node = pending.takeLast();
            node->reached = true;
            pending.append(node->children);
        }
    };
    for (Node *top : std::as_const(m_top))
        reach(top);
    for (const auto &node : m_nodes) {
        if (node->reached)
            continue;
        // An unreached node always has a parent, because every node without one went to m_top and
        // was reached. Unlinking it breaks its loop, and reaching from it marks the rest of the
        // loop.
        node->up->children.removeOne(node.get());
        node->up = nullptr;
        m_top.append(node.get());
        reach(node.get());
    }
    // Sorting happens once the shape is final.
    sortChildren(m_top);
    for (const auto &node : m_nodes)
        sortChildren(node->children);
    endResetModel();
}

OperationTreeModel::Node *OperationTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

const QList<OperationTreeModel::Node *> &OperationTreeModel::childrenOf(const Node *node) const
{
    return node ? node->children : m_top;
}

QModelIndex OperationTreeModel::indexOfNode(Node *node) const
{
    if (!node)
        return {};
    // The row is the node's position among its parent's children, or among m_top for a top node.
    return createIndex(int(childrenOf(node->up).indexOf(node)), 0, node);
}

// Returns 0 for an invalid index and for the unnamed node, which is not stored yet.
qint64 OperationTreeModel::nodeId(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? node->id : 0;
}

QModelIndex OperationTreeModel::indexOf(qint64 nodeId) const
{
    return indexOfNode(m_byId.value(nodeId));
}

// Walks up to the top, giving the same "A\B\" form as OperationCatalogue::pathOf for a stored
// node.
QString OperationTreeModel::path(const QModelIndex &index) const
{
    QString path;
    for (const Node *node = nodeOf(index); node; node = node->up)
        path.prepend(node->name + OperationCatalogue::kSeparator);
    return path;
}

bool OperationTreeModel::isTop(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node && !node->up;
}

// Compared without case, matching how node names are kept unique.
QModelIndex OperationTreeModel::topNamed(const QString &name) const
{
    for (Node *node : m_top)
        if (node->name.compare(name, Qt::CaseInsensitive) == 0)
            return indexOfNode(node);
    return {};
}

// Only one unnamed node exists at a time: any earlier one is removed first. None can be added at
// the top, since an invalid parent gives an invalid index. The new node is appended last,
// unsorted.
QModelIndex OperationTreeModel::insertUnnamed(const QModelIndex &parent)
{
    removeUnnamed();
    Node *up = nodeOf(parent);
    if (!up)
        return {};
    const int row = int(up->children.size());
    beginInsertRows(parent, row, row);
    m_nodes.push_back(std::make_unique<Node>(Node{0, QString(), up, {}}));
    m_unnamed = m_nodes.back().get();
    up->children.append(m_unnamed);
    endInsertRows();
    return indexOfNode(m_unnamed);
}

bool OperationTreeModel::isUnnamed(const QModelIndex &index) const
{
    return m_unnamed && nodeOf(index) == m_unnamed;
}

QModelIndex OperationTreeModel::unnamed() const
{
    return indexOfNode(m_unnamed);
}

// m_unnamed is cleared before its node is freed, inside the row-removal bracket.
void OperationTreeModel::removeUnnamed()
{
    if (!m_unnamed)
        return;
    const QModelIndex index = indexOfNode(m_unnamed);
    beginRemoveRows(index.parent(), index.row(), index.row());
    m_unnamed->up->children.removeOne(m_unnamed);
    const Node *gone = m_unnamed;
    m_unnamed = nullptr;
    std::erase_if(m_nodes, [gone](const auto &node) { return node.get() == gone; });
    endRemoveRows();
}

QModelIndex OperationTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // One column only; indexes in any other column have no children.
    if (column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const QList<Node *> &children = childrenOf(nodeOf(parent));
    if (row < 0 || row >= children.size())
        return {};
    return createIndex(row, 0, children[row]);
}

QModelIndex OperationTreeModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    return node ? indexOfNode(node->up) : QModelIndex();
}

int OperationTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(nodeOf(parent)).size());
}

int OperationTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant OperationTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return node->name;
}

QVariant OperationTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Класификация");
    return {};
}

Qt::ItemFlags OperationTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The unnamed node is editable only; it can be neither dragged nor dropped on before it is
    // stored.
    if (isUnnamed(index))
        return flags | Qt::ItemIsEditable;
    flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Top nodes keep the brand they were named after.
    if (!isTop(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList OperationTreeModel::mimeTypes() const
{
    return {kNodeMime, kOperationsMime};
}

QMimeData *OperationTreeModel::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes) {
        // Only the first stored node of the selection is dragged; the unnamed node has id 0 and is
        // passed over.
        if (const qint64 id = nodeId(index)) {
            auto *data = new QMimeData;
            data->setData(kNodeMime, QByteArray::number(id));
            return data;
        }
    }
    return nullptr;
}

Qt::DropActions OperationTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions OperationTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool OperationTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                         const QModelIndex &parent) const
{
    // Only on a stored node, never between nodes.
    const Node *target = nodeOf(parent);
    // A row of -1 means a drop onto `parent` itself. The unnamed node, with id 0, takes no drop.
    if (!data || action != Qt::MoveAction || row != -1 || !target || target->id == 0)
        return false;
    // Operations may go onto any stored node; their ids are read only at the drop.
    if (data->hasFormat(kOperationsMime))
        return true;
    if (!data->hasFormat(kNodeMime))
        return false;
    const Node *moved = m_byId.value(data->data(kNodeMime).toLongLong());
    // Dropping a node on its own parent would change nothing.
    if (!moved || moved->up == target)
        return false;
    // Walking up from the target refuses the node itself and any node below it.
    for (const Node *n = target; n; n = n->up)
        if (n == moved)
            return false;
    return true;
}

bool OperationTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                      const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const qint64 target = nodeId(parent);
    if (data->hasFormat(kOperationsMime)) {
        const QList<qint64> ids = decodeIds(data->data(kOperationsMime));
        if (!ids.isEmpty())
            Q_EMIT operationsDropped(ids, target);
    } else {
        Q_EMIT nodeDropped(data->data(kNodeMime).toLongLong(), target);
    }
    // Returns false after emitting: the ids and target go out through the signals, and the model
    // itself changes nothing.
    return false;
}

} // namespace orders
