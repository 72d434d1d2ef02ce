/*
 * Keeps the tree of operation groups in `opTree` and the priced operations in `Operations` in step
 * through the store's queries. Writes other than setPrice open a store::Transaction, run their
 * checks inside it and commit only after the checks pass. A node's path is rebuilt from its chain
 * of parents by a recursive query. Operations are tied to a node by storing that path, so renaming
 * or moving a node rewrites the start of every path under it. Unique-index violations on node
 * names and codes become refusals for the user, and list pages continue after the last (path, id)
 * shown.
 */
#include "orders/OperationCatalogue.h"

#include "core/CleanText.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <QSet>

namespace orders {

namespace {

using core::DomainError;
using core::PromptIcon;
using store::Query;

// The caption shared by most of the refusals below.
const QString kMessageCaption = QStringLiteral("Съобщение");

// The refusal for an empty name and, through refusingDuplicates, for a name the unique index
// already holds; its caption differs from kMessageCaption.
DomainError nodeNameRefused()
{
    return {QStringLiteral("Не сте въвели спецификация или \nтакава спецификация вече е въведена!"),
            QStringLiteral("Грешка")};
}

// Refusals for a node or an operation removed since the screen read it; a lookup or update that
// finds no row gives these.
DomainError nodeGone() { return {QStringLiteral("Групата вече не съществува!"), kMessageCaption}; }
DomainError operationGone() { return {QStringLiteral("Операцията вече не съществува!"), kMessageCaption}; }

// Shared by checkFields and setPrice, shown with a warning icon and naming the `clientPrice`
// field.
DomainError negativePrice()
{
    return {QStringLiteral("Не може да въвеждате отрицателни стойности!"), kMessageCaption,
            QStringLiteral("clientPrice"), PromptIcon::Warning};
}

// Deep enough for any real tree; stops a damaged one (a loop of parents) from running on.
constexpr int kMaxDepth = 64;

// The nodes from the top down to `id`, following parents while they exist.
const QString kChain = QStringLiteral(
    "with recursive chain (id, Parent, Classification, depth) as ("
    "select id, Parent, Classification, 0 from opTree where id = :id "
    "union all "
    "select t.id, t.Parent, t.Classification, c.depth + 1 from opTree t join chain c on t.id = c.Parent "
    "where c.depth < :maxDepth) "
    "select id, Classification from chain order by depth desc");

// The nodes returned by chainOf, top first, and the path they make.
struct Chain
{
    // Node ids from the top node down to the asked node; empty when that node does not exist, so
    // callers can test existence on it.
    QList<qint64> ids;
    // Each name followed by kSeparator: ids [1, 4] named "A" and "B" give "A\B\". Every row adds
    // at least the separator, so the path is empty exactly when ids is empty.
    QString path;
};

// Runs kChain once. Because the rows come deepest-first reversed (depth desc), appending each row
// builds the path from the top down. A loop of parents ends after kMaxDepth + 1 rows.
Chain chainOf(store::Database &db, qint64 id)
{
    Query q(db, kChain);
    q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":maxDepth"), kMaxDepth).exec();
    Chain chain;
    while (q.next()) {
        chain.ids.append(q.integer(0));
        chain.path += q.text(1) + OperationCatalogue::kSeparator;
    }
    return chain;
}

// Lengths in characters as both engines count them in substr(): code points.
qint64 characters(const QString &text) { return text.toUcs4().size(); }

// Operations whose path begins with :path (its length in :length), compared exactly.
const QString kUnderPath = QStringLiteral("substr(Classification, 1, :length) = :path");

// Takes a name the caller has already trimmed. It refuses an empty name, one holding kSeparator
// (which would split the path) and one failing core::isCleanText; uniqueness is left to the
// database index.
std::optional<DomainError> checkNodeName(const QString &name)
{
    if (name.isEmpty())
        return nodeNameRefused();
    if (name.contains(OperationCatalogue::kSeparator))
        return DomainError{QStringLiteral("Името на групата не може да съдържа знака \"\\\"!"), QStringLiteral("Грешка")};
    if (!core::isCleanText(name))
        return DomainError{QStringLiteral("Името на групата съдържа непозволен знак!"), QStringLiteral("Грешка")};
    return std::nullopt;
}

// A name the unique index refuses becomes the users' message; anything else stays an error.
template<typename Step>
std::optional<DomainError> refusingDuplicates(Step step)
{
    // Runs `step` and turns only a unique-index violation into nodeNameRefused. Any other DbError
    // propagates out of the caller before its commit.
    try {
        step();
    } catch (const store::DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        return nodeNameRefused();
    }
    return std::nullopt;
}

// The column order readOperation reads by position; the two must change together.
const QString kColumns = QStringLiteral(
    "select id, Classification, Code, Operation, clientPrice, warrantyPrice, workerPrice, fromGarant, idMarka, level "
    "from Operations ");

// Maps one row selected with kColumns into an Operation. `idMarka` becomes nodeId, and the stored
// level goes to fields.level unchecked.
Operation readOperation(const Query &q)
{
    Operation op;
    op.id = q.integer(0);
    op.path = q.text(1);
    op.fields.code = q.text(2);
    op.fields.name = q.text(3);
    op.fields.clientPrice = q.money(4);
    op.fields.warrantyPrice = q.money(5);
    op.fields.workerPrice = q.money(6);
    op.fields.fromGarant = q.money(7);
    op.nodeId = q.integer(8);
    op.fields.level = int(q.integer(9));
    return op;
}

// Pages continue after the last row by (path, id); a path that is null sorts as empty.
const QString kAfter = QStringLiteral(
    "(coalesce(Classification, '') > :afterPath or (coalesce(Classification, '') = :samePath and id > :afterId)) ");
// Orders by the same key that kAfter compares, so each page picks up exactly where the previous
// one stopped; `:count` caps the rows.
const QString kOrder = QStringLiteral("order by coalesce(Classification, ''), id limit :count");

} // namespace

// The list position is what gets stored: level 0 is the first item. The list model shows empty
// text for a stored level outside 0..3.
QStringList repairLevels()
{
    return {QStringLiteral("Ниво 1"), QStringLiteral("Ниво 2"), QStringLiteral("Ниво 3"), QStringLiteral("Ниво 4")};
}

// Holds the database by reference, so the database must outlive the catalogue.
OperationCatalogue::OperationCatalogue(store::Database &db)
    : m_db(db)
{
}

// Whitespace-only text is no price and reads as a default core::Money. Anything Money::parse
// cannot read is refused, naming `field` in the refusal.
core::Result<core::Money> OperationCatalogue::typedPrice(const QString &text, const QString &field)
{
    if (text.trimmed().isEmpty())
        return core::Money();
    if (const auto price = core::Money::parse(text))
        return *price;
    return DomainError{QStringLiteral("Невалидна сума!"), kMessageCaption, field, PromptIcon::Warning};
}

// Shown with an information icon; addOperation also gives it when the node's path is empty.
DomainError OperationCatalogue::noNodes()
{
    return {QStringLiteral("Няма въведени класификации!"), kMessageCaption, {}, PromptIcon::Information};
}

// Ordered by id, which is the order entered. A null `Parent` becomes OperationNode::kNoParent; any
// other value, including one that names no node, is passed on as it is.
QList<OperationNode> OperationCatalogue::nodes()
{
    Query q(m_db, QStringLiteral("select id, Parent, Classification from opTree order by id"));
    q.exec();
    QList<OperationNode> nodes;
    while (q.next())
        nodes.append({q.integer(0), q.isNull(1) ? OperationNode::kNoParent : q.integer(1), q.text(2)});
    return nodes;
}

// Empty for an unknown id; deleteNode, addOperation and moveOperations use this as their existence
// test.
QString OperationCatalogue::pathOf(qint64 nodeId)
{
    return chainOf(m_db, nodeId).path;
}

// One query gives the name and whether the parent row exists. A node whose Parent names no row,
// kNoParent included, counts as top; nullopt when the node itself is missing.
std::optional<OperationCatalogue::NodeRow> OperationCatalogue::nodeRow(qint64 id)
{
    Query q(m_db, QStringLiteral("select t.Classification, "
                                 "(select count(*) from opTree p where p.id = t.Parent) from opTree t where t.id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return NodeRow{q.text(0), q.integer(1) == 0};
}

// The name is checked before the transaction opens because that check needs no data. The parent's
// existence is checked inside the transaction, so the check and the insert share it.
core::Result<OperationNode> OperationCatalogue::addNode(qint64 parent, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (const auto refused = checkNodeName(trimmed))
        return *refused;
    store::Transaction tx(m_db);
    if (parent != OperationNode::kNoParent && !nodeRow(parent))
        return nodeGone();
    qint64 id = 0;
    const auto refused = refusingDuplicates([&] {
        Query q(m_db, QStringLiteral("insert into opTree (Parent, Classification) values (:parent, :name) returning id"));
        // kNoParent is bound as it is, so a top node's Parent holds that value.
        q.bind(QStringLiteral(":parent"), parent).bind(QStringLiteral(":name"), trimmed).exec();
        // `returning id` yields one row; next() moves onto it before the id is read.
        q.next();
        id = q.integer(0);
    });
    // Returning here leaves the transaction uncommitted.
    if (refused)
        return *refused;
    tx.commit();
    // Returns the trimmed name that was stored, not the one passed in.
    return OperationNode{id, parent, trimmed};
}

// For oldPath "A\B\" (4 characters) and newPath "A\C\", the row "A\B\X\" keeps substr from 5,
// which is "X\", and becomes "A\C\X\". The row "A\BB\" fails the comparison of its first 4
// characters and stays as it is.
void OperationCatalogue::rewritePaths(const QString &oldPath, const QString &newPath)
{
    // Only the start of each path: a deeper node whose name contains the old one, or a
    // sibling whose name begins with it, keeps its own part of the path.
    Query(m_db, QStringLiteral("update Operations set Classification = :newPath || substr(Classification, :rest) "
                               "where ") + kUnderPath)
        .bind(QStringLiteral(":newPath"), newPath)
        .bind(QStringLiteral(":rest"), characters(oldPath) + 1)
        .bind(QStringLiteral(":length"), characters(oldPath))
        .bind(QStringLiteral(":path"), oldPath)
        .exec();
}

// An unchanged name returns before checkNodeName runs, so an existing name is kept even if it
// would now be refused. The top-node rule comes first.
core::Result<QString> OperationCatalogue::renameNode(qint64 id, const QString &name)
{
    const QString trimmed = name.trimmed();
    store::Transaction tx(m_db);
    const auto node = nodeRow(id);
    if (!node)
        return nodeGone();
    if (node->top)
        return DomainError{QStringLiteral("Името на марката не може да се променя!"), kMessageCaption};
    if (trimmed == node->name)
        return node->name;
    if (const auto refused = checkNodeName(trimmed))
        return *refused;
    // Read before the rename, since rewritePaths needs both the old and the new path.
    const QString oldPath = pathOf(id);
    // Replaces the last segment. For oldPath "A\B\", old name "B" and new name "C", chopping 2
    // characters leaves "A\", giving "A\C\".
    const QString newPath = oldPath.chopped(node->name.size() + 1) + trimmed + kSeparator;
    const auto refused = refusingDuplicates([&] {
        Query(m_db, QStringLiteral("update opTree set Classification = :name where id = :id"))
            .bind(QStringLiteral(":name"), trimmed)
            .bind(QStringLiteral(":id"), id)
            .exec();
    });
    if (refused)
        return *refused;
    // Runs only after the node's own update has passed the unique index, in the same transaction,
    // so operations never take a refused name.
    rewritePaths(oldPath, newPath);
    tx.commit();
    return trimmed;
}

core::Result<void> OperationCatalogue::deleteNode(qint64 id)
{
    store::Transaction tx(m_db);
    // The node's path also covers the operations of every node below it.
    const QString path = pathOf(id);
    if (path.isEmpty())
        return nodeGone();
    // A single statement both checks and deletes, so no separate read comes between the check and
    // the delete. It deletes nothing when a child node or an operation under the path exists.
    Query del(m_db, QStringLiteral("delete from opTree where id = :id "
                                   "and not exists (select 1 from opTree c where c.Parent = :parent) "
                                   "and not exists (select 1 from Operations where ") + kUnderPath + u')');
    // The same id goes to both `:id` and `:parent`.
    del.bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":parent"), id)
        .bind(QStringLiteral(":length"), characters(path))
        .bind(QStringLiteral(":path"), path)
        .exec();
    // The node exists (its path was found), so no deleted row means that children or operations
    // remained.
    if (del.rowsAffected() != 1)
        return DomainError{QStringLiteral("Групата съдържа подгрупи или операции и не може да бъде изтрита!"),
                           kMessageCaption, {}, PromptIcon::Warning};
    tx.commit();
    return {};
}

// Both the node and the target are read inside the transaction; if either is missing, the result
// is nodeGone.
core::Result<void> OperationCatalogue::moveNode(qint64 id, qint64 newParent)
{
    store::Transaction tx(m_db);
    const auto node = nodeRow(id);
    const Chain target = chainOf(m_db, newParent);
    if (!node || target.ids.isEmpty())
        return nodeGone();
    // The target's chain holds the target and every ancestor of it. This refuses dropping a node
    // on itself or anywhere below it, which would create a loop of parents.
    if (target.ids.contains(id))
        return DomainError{QStringLiteral("Групата не може да бъде преместена в себе си или в своя подгрупа!"),
                           kMessageCaption, {}, PromptIcon::Warning};
    const QString oldPath = pathOf(id);
    // The node keeps its name and only the part above it changes: "A\B\" moved under "C\" becomes
    // "C\B\".
    const QString newPath = target.path + node->name + kSeparator;
    // Only the moved node's Parent changes; the nodes below keep their parents and so move with
    // it.
    Query(m_db, QStringLiteral("update opTree set Parent = :parent where id = :id"))
        .bind(QStringLiteral(":parent"), newParent)
        .bind(QStringLiteral(":id"), id)
        .exec();
    // Moving a node under its current parent leaves the path unchanged, and the rewrite is
    // skipped.
    if (newPath != oldPath)
        rewritePaths(oldPath, newPath);
    tx.commit();
    return {};
}

// `id` is the operation being edited, or 0 for a new one; ids start at 1, so 0 excludes no row.
// Checks run in order (prices, then code, then name), and the first refusal found is returned.
std::optional<DomainError> OperationCatalogue::checkFields(qint64 id, const OperationFields &f)
{
    if (f.clientPrice.isNegative() || f.warrantyPrice.isNegative() || f.workerPrice.isNegative()
        || f.fromGarant.isNegative())
        return negativePrice();
    if (!f.code.isEmpty()) {
        // Uses the engine-specific comparison from store::textmatch. Empty codes never count as
        // taken, so any number of operations may have no code.
        Query q(m_db, QStringLiteral("select 1 from Operations where ")
                          + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Code"), QStringLiteral(":code"))
                          + QStringLiteral(" and Code <> '' and id <> :id"));
        q.bind(QStringLiteral(":code"), f.code).bind(QStringLiteral(":id"), id).exec();
        if (q.next())
            return DomainError{QStringLiteral("Такъв код вече е въведен!"), QStringLiteral("Повтаряне"),
                               QStringLiteral("code"), PromptIcon::Warning};
    }
    if (f.name.isEmpty())
        return DomainError{QStringLiteral("Въведете наименование на операцията!"), kMessageCaption,
                           QStringLiteral("name"), PromptIcon::Error};
    return std::nullopt;
}

namespace {

// Code and name are trimmed before checking and storing, so " A1 " and "A1" are checked as the
// same code.
OperationFields trimmedFields(OperationFields f)
{
    f.code = f.code.trimmed();
    f.name = f.name.trimmed();
    return f;
}

// The code's unique index backs the check against another workstation saving the same
// code at the same moment.
template<typename Step>
std::optional<DomainError> refusingDuplicateCode(Step step)
{
    // Like refusingDuplicates, but a unique violation becomes the duplicate-code refusal naming
    // the `code` field.
    try {
        step();
    } catch (const store::DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        return DomainError{QStringLiteral("Такъв код вече е въведен!"), QStringLiteral("Повтаряне"),
                           QStringLiteral("code"), PromptIcon::Warning};
    }
    return std::nullopt;
}

// Binds the seven editable fields shared by the insert and the update; each caller binds `:path`,
// `:node` or `:id` itself.
Query &bindFields(Query &q, const OperationFields &f)
{
    return q.bind(QStringLiteral(":code"), f.code)
        .bind(QStringLiteral(":operation"), f.name)
        .bind(QStringLiteral(":clientPrice"), f.clientPrice)
        .bind(QStringLiteral(":warrantyPrice"), f.warrantyPrice)
        .bind(QStringLiteral(":workerPrice"), f.workerPrice)
        .bind(QStringLiteral(":fromGarant"), f.fromGarant)
        .bind(QStringLiteral(":level"), f.level);
}

} // namespace

// The fields are checked inside the transaction before the node's path is read. An empty path here
// gives noNodes rather than nodeGone.
core::Result<qint64> OperationCatalogue::addOperation(qint64 nodeId, const OperationFields &fields)
{
    const OperationFields f = trimmedFields(fields);
    store::Transaction tx(m_db);
    if (const auto refused = checkFields(0, f))
        return *refused;
    const QString path = pathOf(nodeId);
    if (path.isEmpty())
        return noNodes();
    qint64 id = 0;
    const auto refused = refusingDuplicateCode([&] {
        Query q(m_db, QStringLiteral("insert into Operations (Classification, Code, Operation, clientPrice, "
                                     "warrantyPrice, workerPrice, fromGarant, idMarka, level) values (:path, :code, "
                                     ":operation, :clientPrice, :warrantyPrice, :workerPrice, :fromGarant, :node, "
                                     ":level) returning id"));
        // The operation stores the node's full path and id; the path decides which node lists show
        // it.
        bindFields(q, f).bind(QStringLiteral(":path"), path).bind(QStringLiteral(":node"), nodeId).exec();
        q.next();
        id = q.integer(0);
    });
    if (refused)
        return *refused;
    tx.commit();
    return id;
}

// Only the fields change; the stored path and node stay as they are.
core::Result<void> OperationCatalogue::editOperation(qint64 id, const OperationFields &fields)
{
    const OperationFields f = trimmedFields(fields);
    store::Transaction tx(m_db);
    if (const auto refused = checkFields(id, f))
        return *refused;
    int changed = 0;
    const auto refused = refusingDuplicateCode([&] {
        Query q(m_db, QStringLiteral("update Operations set Code = :code, Operation = :operation, "
                                     "clientPrice = :clientPrice, warrantyPrice = :warrantyPrice, "
                                     "workerPrice = :workerPrice, fromGarant = :fromGarant, level = :level "
                                     "where id = :id"));
        bindFields(q, f).bind(QStringLiteral(":id"), id).exec();
        changed = q.rowsAffected();
    });
    if (refused)
        return *refused;
    // No row updated means the operation was removed; the transaction is left uncommitted.
    if (changed != 1)
        return operationGone();
    tx.commit();
    return {};
}

// A single update run without a transaction. The column comes from a fixed statement for each
// PriceColumn, never from text.
core::Result<void> OperationCatalogue::setPrice(qint64 id, PriceColumn column, core::Money price)
{
    if (price.isNegative())
        return negativePrice();
    QString sql;
    switch (column) {
    case PriceColumn::Client: sql = QStringLiteral("update Operations set clientPrice = :price where id = :id"); break;
    case PriceColumn::Warranty: sql = QStringLiteral("update Operations set warrantyPrice = :price where id = :id"); break;
    case PriceColumn::Worker: sql = QStringLiteral("update Operations set workerPrice = :price where id = :id"); break;
    case PriceColumn::FromGarant: sql = QStringLiteral("update Operations set fromGarant = :price where id = :id"); break;
    }
    Query q(m_db, sql);
    q.bind(QStringLiteral(":price"), price).bind(QStringLiteral(":id"), id).exec();
    // Zero rows affected means the id is gone.
    if (q.rowsAffected() != 1)
        return operationGone();
    return {};
}

// The set drops repeated ids, so each id is deleted once and counted at most once, and ids already
// gone add 0. The set does not keep the list's order.
int OperationCatalogue::deleteOperations(const QList<qint64> &ids)
{
    store::Transaction tx(m_db);
    int deleted = 0;
    for (const qint64 id : QSet<qint64>(ids.begin(), ids.end())) {
        Query q(m_db, QStringLiteral("delete from Operations where id = :id"));
        q.bind(QStringLiteral(":id"), id).exec();
        deleted += q.rowsAffected();
    }
    tx.commit();
    return deleted;
}

// Each listed operation takes the node's exact path and id, whatever path it had before. Ids with
// no row change nothing and give no refusal.
core::Result<void> OperationCatalogue::moveOperations(const QList<qint64> &ids, qint64 nodeId)
{
    store::Transaction tx(m_db);
    const QString path = pathOf(nodeId);
    if (path.isEmpty())
        return nodeGone();
    for (const qint64 id : ids)
        Query(m_db, QStringLiteral("update Operations set Classification = :path, idMarka = :node where id = :id"))
            .bind(QStringLiteral(":path"), path)
            .bind(QStringLiteral(":node"), nodeId)
            .bind(QStringLiteral(":id"), id)
            .exec();
    tx.commit();
    return {};
}

// nullopt when no row has the id; the list model uses this to reread a single row.
std::optional<Operation> OperationCatalogue::operation(qint64 id)
{
    Query q(m_db, kColumns + QStringLiteral("where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readOperation(q);
}

// The length check counts UTF-16 units of the trimmed text. A valid search becomes a Code filter
// holding that text, which is turned into a pattern only in page().
core::Result<std::optional<OperationFilter>> OperationCatalogue::codeSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::optional<OperationFilter>();
    if (trimmed.size() < 3)
        return DomainError{QStringLiteral("Въведете поне 3 символа за търсене"), kMessageCaption,
                           QStringLiteral("search"), PromptIcon::Information};
    return std::optional<OperationFilter>(OperationFilter{OperationFilter::Kind::Code, trimmed});
}

QList<Operation> OperationCatalogue::page(const OperationFilter &filter, const std::optional<OperationKey> &after,
                                         int count)
{
    // The query is built from kColumns, the filter's condition ending in "and", then kAfter and
    // kOrder.
    QString condition;
    switch (filter.kind) {
    // A None filter never queries the database.
    case OperationFilter::Kind::None: return {};
    case OperationFilter::Kind::All: break;
    // For a Node filter the text is a node path, and kUnderPath also takes every node below it.
    case OperationFilter::Kind::Node: condition = kUnderPath + QStringLiteral(" and "); break;
    case OperationFilter::Kind::Code:
        condition = store::textmatch::likeCondition(m_db.engine(), QStringLiteral("Code"), QStringLiteral(":pattern"))
                    + QStringLiteral(" and ");
        break;
    }
    Query q(m_db, kColumns + QStringLiteral("where ") + condition + kAfter + kOrder);
    // The placeholders bound must match the condition chosen above; an All filter binds neither.
    if (filter.kind == OperationFilter::Kind::Node)
        q.bind(QStringLiteral(":length"), characters(filter.text)).bind(QStringLiteral(":path"), filter.text);
    else if (filter.kind == OperationFilter::Kind::Code)
        q.bind(QStringLiteral(":pattern"), store::textmatch::wildcardPattern(filter.text));
    // Ids start at 1: an empty path with id 0 lies before every row.
    const OperationKey start = after.value_or(OperationKey{});
    // The same path goes to both names used in kAfter.
    q.bind(QStringLiteral(":afterPath"), start.path)
        .bind(QStringLiteral(":samePath"), start.path)
        .bind(QStringLiteral(":afterId"), start.id)
        .bind(QStringLiteral(":count"), count)
        .exec();
    QList<Operation> rows;
    while (q.next())
        rows.append(readOperation(q));
    return rows;
}

} // namespace orders
