#pragma once

#include "core/Money.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace store { class Database; }

namespace orders {

// A group of the work-operation tree (`opTree`). Top nodes are brands.
struct OperationNode
{
    qint64 id = 0;
    qint64 parent = kNoParent; // `Parent`: kNoParent for a top node
    QString name;              // `Classification`

    static constexpr qint64 kNoParent = -1;
    bool operator==(const OperationNode &) const = default;
};

// What the operation panel edits.
struct OperationFields
{
    QString code;
    QString name;  // `Operation`
    int level = 0; // the position in repairLevels()
    core::Money clientPrice;
    core::Money warrantyPrice;
    core::Money workerPrice;
    core::Money fromGarant;

    bool operator==(const OperationFields &) const = default;
};

// One row of `Operations`.
struct Operation
{
    qint64 id = 0;
    QString path;     // `Classification`: the path of the node it belongs to
    qint64 nodeId = 0; // `idMarka`: the node it was entered or moved under
    OperationFields fields;

    bool operator==(const Operation &) const = default;
};

enum class PriceColumn { Client, Warranty, Worker, FromGarant };

// Which operations a list shows: those of a node and every node below it, those whose
// code matches a search, all of them, or none (there is no node to show). Always ordered
// by path, then as entered.
struct OperationFilter
{
    enum class Kind { None, All, Node, Code };
    Kind kind = Kind::None;
    QString text; // the node's path, or the search text as typed (trimmed)

    static OperationFilter none() { return {}; }
    static OperationFilter all() { return {Kind::All, {}}; }
    static OperationFilter node(const QString &path) { return {Kind::Node, path}; }

    bool operator==(const OperationFilter &) const = default;
};

// Where a page of a list ends: the next page starts after it.
struct OperationKey
{
    QString path;
    qint64 id = 0;
};

// The items of the level list; the level is stored as the item's position.
QStringList repairLevels();

// The price list of repair work: the tree of groups and the operations under them.
//
// A node's path is the names from the top node down, each followed by "\" ("A\B\"), and
// it is what an operation stores as its `Classification`. A node shows the operations
// whose path begins with its own, compared as text (never as a pattern), so a name may
// hold any character but the separator. Renaming or moving a node rewrites the start of
// those paths in the same transaction; node names are unique in the whole tree, without
// regard to case.
class OperationCatalogue
{
public:
    static constexpr QChar kSeparator = u'\\';

    explicit OperationCatalogue(store::Database &db);

    // Every node, in the order entered.
    QList<OperationNode> nodes();
    // The node's path; empty when there is no such node.
    QString pathOf(qint64 nodeId);

    // A new node under `parent` (OperationNode::kNoParent: a top node, named after a brand).
    core::Result<OperationNode> addNode(qint64 parent, const QString &name);
    // Renames a node below the top and moves its operations along. The name is trimmed;
    // an unchanged name changes nothing. Returns the name stored.
    core::Result<QString> renameNode(qint64 id, const QString &name);
    // Only a node with no nodes and no operations below it.
    core::Result<void> deleteNode(qint64 id);
    // Puts a node (with everything below it) under another node.
    core::Result<void> moveNode(qint64 id, qint64 newParent);

    // A new operation under a node. Returns its id.
    core::Result<qint64> addOperation(qint64 nodeId, const OperationFields &fields);
    // Changes the fields; the operation stays under its node.
    core::Result<void> editOperation(qint64 id, const OperationFields &fields);
    core::Result<void> setPrice(qint64 id, PriceColumn column, core::Money price);
    // Returns how many were deleted.
    int deleteOperations(const QList<qint64> &ids);
    core::Result<void> moveOperations(const QList<qint64> &ids, qint64 nodeId);
    std::optional<Operation> operation(qint64 id);

    // The list of a code search: the user's "*" matches any run of characters, case does
    // not matter. Empty text gives no filter (nothing to do); one or two characters are
    // refused.
    core::Result<std::optional<OperationFilter>> codeSearch(const QString &text);

    // Up to `count` operations of the filter, starting after `after` (from the first
    // when empty).
    QList<Operation> page(const OperationFilter &filter, const std::optional<OperationKey> &after, int count);

    // The refusals the screen also gives before it calls: no tree to put an operation in.
    static core::DomainError noNodes();
    // A price as typed in the operation's panel or the price grid: empty is no price
    // (0); what does not read as an amount is refused, naming `field`.
    static core::Result<core::Money> typedPrice(const QString &text, const QString &field = {});

private:
    struct NodeRow
    {
        QString name;
        bool top = false;
    };
    std::optional<NodeRow> nodeRow(qint64 id);
    std::optional<core::DomainError> checkFields(qint64 id, const OperationFields &fields);
    void rewritePaths(const QString &oldPath, const QString &newPath);

    store::Database &m_db;
};

} // namespace orders
