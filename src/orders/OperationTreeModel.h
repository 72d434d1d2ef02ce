#pragma once

#include "orders/OperationCatalogue.h"

#include <QAbstractItemModel>
#include <QHash>
#include <memory>
#include <vector>

namespace orders {

// The tree of operation groups, read whole (it holds some thousands of nodes at most).
// Brothers are in the order of their names. A node being named for the first time
// exists only here until it is stored.
//
// Nodes and operations may be dropped on a node; the model only reports the drop, and
// whoever shows it decides and reloads.
class OperationTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static inline const QString kNodeMime = QStringLiteral("application/x-vedrina-operation-node");
    static inline const QString kOperationsMime = QStringLiteral("application/x-vedrina-operations");

    // How ids travel in a drag.
    static QByteArray encodeIds(const QList<qint64> &ids);
    static QList<qint64> decodeIds(const QByteArray &data);

    explicit OperationTreeModel(OperationCatalogue &catalogue, QObject *parent = nullptr);

    void reload();

    qint64 nodeId(const QModelIndex &index) const;   // 0 for none and for a node not stored yet
    QModelIndex indexOf(qint64 nodeId) const;
    QString path(const QModelIndex &index) const;      // "A\B\"
    bool isTop(const QModelIndex &index) const;
    // The top node of that name, without regard to case.
    QModelIndex topNamed(const QString &name) const;

    // A node without a name under `parent`, for the user to name.
    QModelIndex insertUnnamed(const QModelIndex &parent);
    bool isUnnamed(const QModelIndex &index) const;
    QModelIndex unnamed() const; // invalid when there is none
    void removeUnnamed();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Reports the drop and returns false: nothing moves until the move is stored.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    void nodeDropped(qint64 nodeId, qint64 targetId);
    void operationsDropped(const QList<qint64> &operationIds, qint64 targetId);

private:
    struct Node
    {
        qint64 id = 0;
        QString name;
        Node *up = nullptr;
        QList<Node *> children;
        bool reached = false;
    };

    Node *nodeOf(const QModelIndex &index) const;
    const QList<Node *> &childrenOf(const Node *node) const;
    QModelIndex indexOfNode(Node *node) const;
    void sortChildren(QList<Node *> &children);

    OperationCatalogue &m_catalogue;
    std::vector<std::unique_ptr<Node>> m_nodes;
    QList<Node *> m_top;
    QHash<qint64, Node *> m_byId;
    Node *m_unnamed = nullptr;
};

} // namespace orders
