/*
 * Tests the operation catalogue and the defect code services. Operations sit in a tree of nodes
 * and store a backslash-joined path built from their node's names. Renaming or moving a node
 * rewrites every path below it, and a failed rewrite changes no row. A paged list model and a tree
 * model read the catalogue. Price, code and name checks, code search, and drag and drop between
 * the models are covered. The second class checks the symptom and fault code tables and the rules
 * of the Sony Ericsson panel.
 */
#include "orders/DefectCodes.h"
#include "orders/OperationCatalogue.h"
#include "orders/OperationListModel.h"
#include "orders/OperationTreeModel.h"
#include "orders/SonyEricssonChoice.h"
#include "report/Grid.h"
#include "store/DbError.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "TestMain.h"

#include <QMimeData>
#include <QSignalSpy>

using core::Money;
using orders::Operation;
using orders::OperationCatalogue;
using orders::OperationFields;
using orders::OperationFilter;
using orders::OperationNode;
using testing::scalar;

namespace {

// Dereferences the parse result, so the text must be a valid amount.
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

OperationFields fields(const QString &code, const QString &name, const char *client = "10")
{
    return {code, name, 1, money(client), money("2.50"), money("4"), money("7.25")};
}

// Stops the whole run with the refusal text instead of carrying on with an empty value, so a setup
// step that fails is reported where it fails.
template<typename T>
T ok(core::Result<T> result)
{
    if (!result)
        qFatal("refused: %s", qPrintable(result.error().text));
    return std::move(result).value();
}

// The stored path of every operation, by id.
QMap<qint64, QString> storedPaths(store::Database &db)
{
    // Maps each operation's id to the path it stores, so a test can compare every path before and
    // after a change.
    store::Query q(db, QStringLiteral("select id, Classification from Operations"));
    q.exec();
    QMap<qint64, QString> paths;
    while (q.next())
        paths.insert(q.integer(0), q.text(1));
    return paths;
}

QMap<qint64, QString> storedNodes(store::Database &db)
{
    // Maps each node's id to its stored name. Any change to a node shows up when two snapshots are
    // compared.
    store::Query q(db, QStringLiteral("select id, Classification from opTree"));
    q.exec();
    QMap<qint64, QString> names;
    while (q.next())
        names.insert(q.integer(0), q.text(1));
    return names;
}

QList<qint64> listedIds(orders::OperationListModel &model)
{
    // Loads every remaining page first, so the ids cover the whole filtered list and not just the
    // rows fetched so far.
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.operation(row).id);
    return ids;
}

// NOKIA\Дисплей\Дисплей оригинал\ beside NOKIA\Дисплейни\, and a second brand; one
// operation in each node.
struct Tree
{
    // The nodes are created parents first, so each `addNode` gets an id that exists. "Дисплей" and
    // "Дисплейни" are siblings whose names share a start, to catch path matching without the
    // separator. The operation under "Дисплейни" has an empty code.
    explicit Tree(store::Database &db)
        : catalogue(db)
    {
        nokia = ok(catalogue.addNode(OperationNode::kNoParent, QStringLiteral("NOKIA"))).id;
        display = ok(catalogue.addNode(nokia, QStringLiteral("Дисплей"))).id;
        original = ok(catalogue.addNode(display, QStringLiteral("Дисплей оригинал"))).id;
        displays = ok(catalogue.addNode(nokia, QStringLiteral("Дисплейни"))).id;
        sony = ok(catalogue.addNode(OperationNode::kNoParent, QStringLiteral("SONY ERICSSON"))).id;
        onDisplay = ok(catalogue.addOperation(display, fields(QStringLiteral("D-1"), QStringLiteral("Смяна на дисплей"))));
        onOriginal = ok(catalogue.addOperation(original, fields(QStringLiteral("D-2"), QStringLiteral("Оригинален дисплей"))));
        onDisplays = ok(catalogue.addOperation(displays, fields(QString(), QStringLiteral("Лепене"))));
        onSony = ok(catalogue.addOperation(sony, fields(QStringLiteral("1"), QStringLiteral("Смяна на част"))));
    }

    OperationCatalogue catalogue;
    // Node ids: five nodes, two of them brands at the top.
    qint64 nokia, display, original, displays, sony;
    // Operation ids, one per node except the NOKIA brand itself.
    qint64 onDisplay, onOriginal, onDisplays, onSony;
};

} // namespace

class OperationCatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A path is each ancestor's name followed by a backslash, so it always ends with a separator.
    // An unknown id gives an empty path. The tree model puts brands at the top, sorts children by
    // name, makes only nodes below a brand editable, and finds a brand by name without regard to
    // case.
    void aTreeHoldsPricedOperationsUnderPaths()
    {
        testing::MigratedDatabase t;
        Tree tree(t.db());
        QCOMPARE(tree.catalogue.pathOf(tree.original), QStringLiteral("NOKIA\\Дисплей\\Дисплей оригинал\\"));
        QCOMPARE(tree.catalogue.pathOf(tree.nokia), QStringLiteral("NOKIA\\"));
        QCOMPARE(tree.catalogue.pathOf(9999), QString());

        const Operation stored = *tree.catalogue.operation(tree.onOriginal);
        QCOMPARE(stored.path, QStringLiteral("NOKIA\\Дисплей\\Дисплей оригинал\\"));
        QCOMPARE(stored.nodeId, tree.original);
        QCOMPARE(stored.fields, fields(QStringLiteral("D-2"), QStringLiteral("Оригинален дисплей")));

        orders::OperationTreeModel model(tree.catalogue);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex nokia = model.indexOf(tree.nokia);
        QVERIFY(model.isTop(nokia));
        QCOMPARE(model.rowCount(nokia), 2);
        QCOMPARE(model.data(model.index(0, 0, nokia)).toString(), QStringLiteral("Дисплей")); // by name
        QCOMPARE(model.path(model.indexOf(tree.original)), tree.catalogue.pathOf(tree.original));
        QVERIFY(!(model.flags(nokia) & Qt::ItemIsEditable)); // a brand keeps its name
        QVERIFY(model.flags(model.indexOf(tree.display)) & Qt::ItemIsEditable);
        QCOMPARE(model.topNamed(QStringLiteral("sony ericsson")), model.indexOf(tree.sony));
    }

    // A node lists its own operations and those below it, and none of a node whose
    // name only begins the same way.
    void aNodeListsItsSubtree()
    {
        // The filter's path ends with a backslash, so "NOKIA\Дисплей\" also matches the deeper
        // "Дисплей оригинал" and not "Дисплейни". The price cell is formatted with the report's
        // amount text.
        testing::MigratedDatabase t;
        Tree tree(t.db());
        orders::OperationListModel list(tree.catalogue);
        list.show(OperationFilter::node(tree.catalogue.pathOf(tree.display)));
        QCOMPARE(listedIds(list), (QList<qint64>{tree.onDisplay, tree.onOriginal}));
        list.show(OperationFilter::node(tree.catalogue.pathOf(tree.nokia)));
        QCOMPARE(listedIds(list), (QList<qint64>{tree.onDisplay, tree.onOriginal, tree.onDisplays}));
        QCOMPARE(list.data(list.index(0, orders::OperationListModel::ClientPriceColumn)).toString(),
                 report::amountText(money("10")));
        list.show(OperationFilter::all());
        QCOMPARE(listedIds(list).size(), 4);
    }

    // Pages follow one another in path order without losing or repeating a row.
    void theListReadsPagesInPathOrder()
    {
        // B's node is made first, yet A's 130 operations come first because rows are ordered by
        // path. Within a path they keep the order they were added, not name order, in which А10
        // would come before А2. Of 260 rows only the first page is loaded at first, and the last
        // of B's rows is row 259.
        testing::MigratedDatabase t;
        OperationCatalogue catalogue(t.db());
        const qint64 top = ok(catalogue.addNode(OperationNode::kNoParent, QStringLiteral("MOTOROLA"))).id;
        const qint64 b = ok(catalogue.addNode(top, QStringLiteral("Б"))).id;
        const qint64 a = ok(catalogue.addNode(top, QStringLiteral("А"))).id;
        QList<qint64> underA, underB;
        for (int i = 0; i < 130; ++i) {
            underB.append(ok(catalogue.addOperation(b, fields(QString(), QStringLiteral("Б%1").arg(i)))));
            underA.append(ok(catalogue.addOperation(a, fields(QString(), QStringLiteral("А%1").arg(i)))));
        }
        orders::OperationListModel list(catalogue);
        list.show(OperationFilter::node(catalogue.pathOf(top)));
        QCOMPARE(list.rowCount(), orders::OperationListModel::kFirstPage);
        QVERIFY(list.canFetchMore({}));
        QCOMPARE(list.rowOf(underB.last()), 259);
        QCOMPARE(listedIds(list), underA + underB);
        QVERIFY(!list.canFetchMore({}));
    }

    // Every row is refused both under NOKIA and at the top, so a name is checked against nodes on
    // other levels as well as siblings, after trimming and without case. The separator has its own
    // message, and a NUL, line break or escape character gets another.
    void nodeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Не сте въвели спецификация или \nтакава спецификация вече е въведена!");
        QTest::newRow("empty") << "" << refused;
        QTest::newRow("blanks") << "   " << refused;
        QTest::newRow("a name of another node, other case") << " дисплейНИ " << refused;
        QTest::newRow("a brand's name") << "nokia" << refused;
        QTest::newRow("the separator") << "LCD\\touch" << "Името на групата не може да съдържа знака \"\\\"!";
        QTest::newRow("a NUL") << QString(QStringLiteral("LCD") + QChar(0)) << "Името на групата съдържа непозволен знак!";
        QTest::newRow("a line break") << "LCD\nтъч" << "Името на групата съдържа непозволен знак!";
        QTest::newRow("an escape") << "LCD\x1b[2J" << "Името на групата съдържа непозволен знак!";
    }
    void nodeNamesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        testing::MigratedDatabase t;
        Tree tree(t.db());
        const auto nodes = storedNodes(t.db());
        const auto paths = storedPaths(t.db());

        // The refusal carries a caption as well as its text, and the same name is also refused
        // when renaming a node. Neither refusal changes a stored node or path.
        const auto added = tree.catalogue.addNode(tree.nokia, name);
        QVERIFY(!added);
        QCOMPARE(added.error().text, message);
        QCOMPARE(added.error().caption, QStringLiteral("Грешка"));
        QVERIFY(!tree.catalogue.addNode(OperationNode::kNoParent, name));
        const auto renamed = tree.catalogue.renameNode(tree.original, name);
        QVERIFY(!renamed);
        QCOMPARE(renamed.error().text, message);
        QCOMPARE(storedNodes(t.db()), nodes);
        QCOMPARE(storedPaths(t.db()), paths);
    }

    // Only the start of each path changes: the node's own operations and those of the
    // deeper "Дисплей оригинал" follow; "Дисплейни", whose name begins the same, does not.
    void renamingMovesTheOperationsAlong()
    {
        // The new name is returned trimmed. Only paths that start with the whole old prefix,
        // separator included, are rewritten, so the "Дисплейни" operation's path stays as it was.
        testing::MigratedDatabase t;
        Tree tree(t.db());
        auto paths = storedPaths(t.db());
        QCOMPARE(ok(tree.catalogue.renameNode(tree.display, QStringLiteral("  Екран "))), QStringLiteral("Екран"));
        paths[tree.onDisplay] = QStringLiteral("NOKIA\\Екран\\");
        paths[tree.onOriginal] = QStringLiteral("NOKIA\\Екран\\Дисплей оригинал\\");
        QCOMPARE(storedPaths(t.db()), paths);

        // A case change alone is a rename; the same name changes nothing.
        QCOMPARE(ok(tree.catalogue.renameNode(tree.display, QStringLiteral("ЕКРАН"))), QStringLiteral("ЕКРАН"));
        // Trimmed, this equals the current name, so the call succeeds and returns the name with
        // nothing to rewrite.
        QCOMPARE(ok(tree.catalogue.renameNode(tree.display, QStringLiteral("ЕКРАН "))), QStringLiteral("ЕКРАН"));
        QCOMPARE(tree.catalogue.operation(tree.onOriginal)->path, QStringLiteral("NOKIA\\ЕКРАН\\Дисплей оригинал\\"));

        // A brand cannot be renamed, and its path is unchanged after the refused call.
        const auto brand = tree.catalogue.renameNode(tree.nokia, QStringLiteral("NOKIA 2"));
        QVERIFY(!brand);
        QCOMPARE(tree.catalogue.pathOf(tree.nokia), QStringLiteral("NOKIA\\"));
    }

    // Moving "Дисплей" under the other brand rewrites the paths of both its own operation and the
    // one of its child. The rest keep their paths.
    void movingANodeRewritesItsSubtree()
    {
        testing::MigratedDatabase t;
        Tree tree(t.db());
        auto paths = storedPaths(t.db());
        QVERIFY(tree.catalogue.moveNode(tree.display, tree.sony).ok());
        paths[tree.onDisplay] = QStringLiteral("SONY ERICSSON\\Дисплей\\");
        paths[tree.onOriginal] = QStringLiteral("SONY ERICSSON\\Дисплей\\Дисплей оригинал\\");
        QCOMPARE(storedPaths(t.db()), paths);
        QCOMPARE(tree.catalogue.pathOf(tree.original), paths[tree.onOriginal]);

        // Under itself or below itself: refused, nothing changes.
        const auto nodes = storedNodes(t.db());
        // After the move, "Дисплей оригинал" is below "Дисплей", so both targets are refused, and
        // neither refusal touches a row.
        for (const qint64 target : {tree.display, tree.original}) {
            const auto moved = tree.catalogue.moveNode(tree.display, target);
            QVERIFY(!moved);
            QCOMPARE(moved.error().text, QStringLiteral("Групата не може да бъде преместена в себе си или в своя подгрупа!"));
        }
        QCOMPARE(tree.catalogue.pathOf(tree.original), paths[tree.onOriginal]);
        QCOMPARE(storedPaths(t.db()), paths);
        QCOMPARE(storedNodes(t.db()), nodes);
    }

    // Both the stored path and the node id change for each moved operation. An operation left out
    // of the call keeps its path.
    void operationsMoveToTheNodeTheyAreDroppedOn()
    {
        testing::MigratedDatabase t;
        Tree tree(t.db());
        QVERIFY(tree.catalogue.moveOperations({tree.onDisplay, tree.onDisplays}, tree.original).ok());
        for (const qint64 id : {tree.onDisplay, tree.onDisplays}) {
            const Operation moved = *tree.catalogue.operation(id);
            QCOMPARE(moved.path, QStringLiteral("NOKIA\\Дисплей\\Дисплей оригинал\\"));
            QCOMPARE(moved.nodeId, tree.original);
        }
        QCOMPARE(tree.catalogue.operation(tree.onSony)->path, QStringLiteral("SONY ERICSSON\\"));
    }

    // A failure half-way through a rename or a move (after the node's row, in the path
    // rewrite) leaves every row as it was.
    void aFailedPathRewriteChangesNothing_data()
    {
        // Each row sets a target path where an operation named like "Дисплей"'s own operation
        // already waits. The unique index added in the test then fails the rewrite of that
        // operation's path.
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("waiting"); // the path an operation of the same name already has
        QTest::newRow("rename") << false << "NOKIA\\Екран\\";
        QTest::newRow("move") << true << "SONY ERICSSON\\Дисплей\\";
    }
    void aFailedPathRewriteChangesNothing()
    {
        QFETCH(bool, move);
        QFETCH(QString, waiting);
        testing::MigratedDatabase t;
        Tree tree(t.db());
        // Two operations of one name may not share a path.
        store::Migrator::runDdl(t.db(), {QStringLiteral("create unique index same_place on Operations (Classification, Operation)")});
        store::Query(t.db(), QStringLiteral("insert into Operations (Classification, Code, Operation) values (:path, '', :name)"))
            .bind(QStringLiteral(":path"), waiting)
            .bind(QStringLiteral(":name"), QStringLiteral("Смяна на дисплей"))
            .exec();
        const auto nodes = storedNodes(t.db());
        const auto paths = storedPaths(t.db());
        // The error comes out of the call as an exception, not as a refused result. The checks
        // after it show that the node's rename or move was undone along with the paths.
        if (move)
            QVERIFY_THROWS_EXCEPTION(store::DbError, (void)tree.catalogue.moveNode(tree.display, tree.sony));
        else
            QVERIFY_THROWS_EXCEPTION(store::DbError, (void)tree.catalogue.renameNode(tree.display, QStringLiteral("Екран")));
        QCOMPARE(storedNodes(t.db()), nodes);
        QCOMPARE(tree.catalogue.pathOf(tree.original), QStringLiteral("NOKIA\\Дисплей\\Дисплей оригинал\\"));
        QCOMPARE(storedPaths(t.db()), paths);
    }

    // A node with child nodes or with operations is refused. The node count goes from six to five
    // only when the new empty leaf is deleted.
    void onlyAnEmptyLeafIsDeleted()
    {
        testing::MigratedDatabase t;
        Tree tree(t.db());
        const QString refused = QStringLiteral("Групата съдържа подгрупи или операции и не може да бъде изтрита!");
        const qint64 empty = ok(tree.catalogue.addNode(tree.display, QStringLiteral("Празна"))).id;
        for (const qint64 id : {tree.display /* children */, tree.displays /* an operation */}) {
            const auto deleted = tree.catalogue.deleteNode(id);
            QVERIFY(!deleted);
            QCOMPARE(deleted.error().text, refused);
        }
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from opTree")), qint64(6));
        QVERIFY(tree.catalogue.deleteNode(empty).ok());
        QVERIFY(!storedNodes(t.db()).contains(empty));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from opTree")), qint64(5));
        // A repeated id is deleted once, so the count is 2 for two distinct operations. With its
        // operation gone, "Дисплейни" is empty and can be deleted.
        QCOMPARE(tree.catalogue.deleteOperations({tree.onDisplays, tree.onDisplays, tree.onSony}), 2);
        QCOMPARE(storedPaths(t.db()).keys(), (QList<qint64>{tree.onDisplay, tree.onOriginal}));
        QVERIFY(tree.catalogue.deleteNode(tree.displays).ok());
    }

    // The data column says which of the four prices is set to -0.01. The "before a duplicate code"
    // row shows that prices are checked before the code. The last two rows show that a duplicate
    // code is checked before a blank name. Codes are compared trimmed and without case, Cyrillic
    // included.
    void operationsAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("negativePrice"); // which price is negative: 0 none, 1..4
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        const QString negative = QStringLiteral("Не може да въвеждате отрицателни стойности!");
        for (int price = 1; price <= 4; ++price)
            QTest::addRow("negative price %d", price) << "" << "Нова" << price << negative << "Съобщение" << "clientPrice";
        QTest::newRow("before a duplicate code") << "D-1" << "Нова" << 4 << negative << "Съобщение" << "clientPrice";
        QTest::newRow("duplicate code, other case") << " d-1 " << "Нова" << 0 << "Такъв код вече е въведен!"
                                                    << "Повтаряне" << "code";
        QTest::newRow("duplicate Cyrillic code") << "дк-9" << "Нова" << 0 << "Такъв код вече е въведен!"
                                                 << "Повтаряне" << "code";
        QTest::newRow("duplicate before no name") << "D-2" << "  " << 0 << "Такъв код вече е въведен!"
                                                  << "Повтаряне" << "code";
        QTest::newRow("no name") << "" << "  " << 0 << "Въведете наименование на операцията!" << "Съобщение"
                                 << "name";
    }
    void operationsAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, negativePrice);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        testing::MigratedDatabase t;
        Tree tree(t.db());
        // An extra operation gives a Cyrillic code for the case-insensitive duplicate rows to
        // match.
        ok(tree.catalogue.addOperation(tree.display, fields(QStringLiteral("ДК-9"), QStringLiteral("Кирилски код"))));
        OperationFields f = fields(code, name);
        Money *prices[] = {&f.clientPrice, &f.warrantyPrice, &f.workerPrice, &f.fromGarant};
        // Zero means no price is made negative.
        if (negativePrice)
            *prices[negativePrice - 1] = money("-0.01");
        const auto paths = storedPaths(t.db());
        const Operation before = *tree.catalogue.operation(tree.onDisplays);

        const auto added = tree.catalogue.addOperation(tree.display, f);
        QVERIFY(!added);
        QCOMPARE(added.error().text, message);
        QCOMPARE(added.error().caption, caption);
        QCOMPARE(added.error().field, field);
        // An edit of the operation with no code is refused with the same message, since none of
        // these codes is its own. Its stored fields and every path stay as they were.
        const auto edited = tree.catalogue.editOperation(tree.onDisplays, f);
        QVERIFY(!edited);
        QCOMPARE(edited.error().text, message);
        QCOMPARE(storedPaths(t.db()), paths);
        QCOMPARE(*tree.catalogue.operation(tree.onDisplays), before);
    }

    // An edit keeps the operation where it is, whatever node the screen has selected,
    // and may keep its own code.
    void typedPrices_data()
    {
        // A blank text reads as zero. A comma or a point is taken as the decimal separator and
        // blanks around the number are dropped. Letters or a second separator make the text
        // invalid.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("price");
        QTest::newRow("empty is no price") << "   " << true << "0";
        QTest::newRow("comma") << "12,5" << true << "12.5";
        QTest::newRow("point") << " 7.25 " << true << "7.25";
        QTest::newRow("letters") << "12лв" << false << "";
        QTest::newRow("two separators") << "1.2.3" << false << "";
    }
    void typedPrices()
    {
        QFETCH(QString, typed);
        QFETCH(bool, read);
        QFETCH(QString, price);
        // The field name passed in is returned in the error, so the screen can mark the field that
        // failed.
        const auto got = OperationCatalogue::typedPrice(typed, QStringLiteral("workerPrice"));
        QCOMPARE(got.ok(), read);
        if (read) {
            QCOMPARE(*got, money(price.toUtf8().constData()));
        } else {
            QCOMPARE(got.error().text, QStringLiteral("Невалидна сума!"));
            QCOMPARE(got.error().field, QStringLiteral("workerPrice"));
        }
    }

    // "d-2" differs from the operation's own code only in case, and its own code is never a
    // duplicate. The name is trimmed and the comma price is read as 12.30. The path and node stay
    // the same.
    void anEditKeepsItsPlaceAndMayKeepItsCode()
    {
        testing::MigratedDatabase t;
        Tree tree(t.db());
        OperationFields f = fields(QStringLiteral("d-2"), QStringLiteral("  Оригинален дисплей, нов  "), "12,30");
        f.level = 3;
        QVERIFY(tree.catalogue.editOperation(tree.onOriginal, f).ok());
        const Operation edited = *tree.catalogue.operation(tree.onOriginal);
        QCOMPARE(edited.fields.code, QStringLiteral("d-2"));
        QCOMPARE(edited.fields.name, QStringLiteral("Оригинален дисплей, нов"));
        QCOMPARE(edited.fields.clientPrice, money("12.30"));
        QCOMPARE(edited.fields.level, 3);
        QCOMPARE(edited.path, QStringLiteral("NOKIA\\Дисплей\\Дисплей оригинал\\"));
        QCOMPARE(edited.nodeId, tree.original);

        // A zero price is allowed. A negative one is refused and leaves the old worker price of 4
        // stored.
        QVERIFY(tree.catalogue.setPrice(tree.onOriginal, orders::PriceColumn::FromGarant, money("0")).ok());
        const auto negative = tree.catalogue.setPrice(tree.onOriginal, orders::PriceColumn::Worker, money("-1"));
        QVERIFY(!negative);
        QCOMPARE(negative.error().text, QStringLiteral("Не може да въвеждате отрицателни стойности!"));
        const Operation priced = *tree.catalogue.operation(tree.onOriginal);
        QCOMPARE(priced.fields.fromGarant, money("0"));
        QCOMPARE(priced.fields.workerPrice, money("4"));
        // Several operations may go without a code.
        ok(tree.catalogue.addOperation(tree.sony, fields(QStringLiteral("  "), QStringLiteral("Без код"))));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from Operations where Code = ''")), qint64(2));
    }

    // Found in list order (by path: A before B); the grid goes to the first code that
    // begins with the text, unless the text begins with "*".
    void searchByCode_data()
    {
        // A trailing star matches codes by their start and a leading one anywhere in the code. A
        // text with no star must match the whole code, without case. % and _ are matched as plain
        // characters. The position is the first row whose code begins with the text, and it is -1
        // when the text starts with a star or no code begins with it literally.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("position");
        QTest::newRow("prefix") << "12*" << QStringList{"12-A", "12б", "120", "123"} << 0;
        QTest::newRow("exact, other case") << "ЭКР-1" << QStringList{"экр-1"} << 0;
        QTest::newRow("Cyrillic, mixed case") << "эКр*" << QStringList{"ЭКР-22", "экр-1"} << 0;
        QTest::newRow("a later row begins with it") << "*12б" << QStringList{"12б"} << -1;
        QTest::newRow("inside") << "*Р-2*" << QStringList{"ЭКР-22"} << -1;
        QTest::newRow("percent is a character") << "1%*" << QStringList{"1%off"} << 0;
        QTest::newRow("underscore is a character") << "1_3" << QStringList{"1_3"} << 0;
        QTest::newRow("wildcard inside") << "1*3" << QStringList{"1_3", "123", "1x3"} << -1;
        QTest::newRow("nothing") << "999" << QStringList{} << -1;
    }
    void searchByCode()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(int, position);
        testing::MigratedDatabase t;
        OperationCatalogue catalogue(t.db());
        // B is made before A, so any rows listed from A first come from path order and not from
        // the order the nodes were added.
        const qint64 b = ok(catalogue.addNode(OperationNode::kNoParent, QStringLiteral("B"))).id;
        const qint64 a = ok(catalogue.addNode(OperationNode::kNoParent, QStringLiteral("A"))).id;
        for (const char *code : {"120", "x12", "экр-1", "1%off", "123", "1x3"})
            ok(catalogue.addOperation(b, fields(QString::fromUtf8(code), QStringLiteral("Операция"))));
        for (const char *code : {"12-A", "ЭКР-22", "12б", "1_3"})
            ok(catalogue.addOperation(a, fields(QString::fromUtf8(code), QStringLiteral("Операция"))));

        // The blanks added around the text must be ignored by the search. The position below is
        // asked for with the bare text.
        const auto filter = ok(catalogue.codeSearch(QStringLiteral(" ") + text + QStringLiteral(" ")));
        QVERIFY(filter.has_value());
        orders::OperationListModel list(catalogue);
        list.show(*filter);
        QStringList codes;
        for (int row = 0; row < list.rowCount(); ++row)
            codes << list.operation(row).fields.code;
        QCOMPARE(codes, found);
        QCOMPARE(list.searchPosition(text), position);
    }

    // Blanks are not counted toward the three characters a search needs, and a star counts as one
    // of them. A text of blanks only is accepted and gives no filter at all.
    void shortSearchesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << "1";
        QTest::newRow("two") << "ab";
        QTest::newRow("two, in blanks") << "  *1  ";
        QTest::newRow("two Cyrillic") << "ЭК";
    }
    void shortSearchesAreRefused()
    {
        QFETCH(QString, text);
        testing::MigratedDatabase t;
        const auto search = OperationCatalogue(t.db()).codeSearch(text);
        QVERIFY(!search);
        QCOMPARE(search.error().text, QStringLiteral("Въведете поне 3 символа за търсене"));
        QCOMPARE(search.error().caption, QStringLiteral("Съобщение"));
        QCOMPARE(search.error().field, QStringLiteral("search"));
        const auto nothing = OperationCatalogue(t.db()).codeSearch(QStringLiteral("   "));
        QVERIFY(nothing.ok() && !nothing.value().has_value());
    }

    // A drop is checked against where the node already is and where it would go. When accepted, it
    // only emits a signal with the target node's id, and `dropMimeData` returns false. The paths
    // checked at the end show that nothing was moved yet.
    void treeDropsAreReportedNotPerformed()
    {
        testing::MigratedDatabase t;
        Tree tree(t.db());
        orders::OperationTreeModel model(tree.catalogue);
        QSignalSpy nodes(&model, &orders::OperationTreeModel::nodeDropped);
        QSignalSpy operations(&model, &orders::OperationTreeModel::operationsDropped);
        QMimeData node;
        node.setData(orders::OperationTreeModel::kNodeMime, QByteArray::number(tree.display));
        const QModelIndex sony = model.indexOf(tree.sony);
        QVERIFY(!model.canDropMimeData(&node, Qt::MoveAction, -1, -1, model.indexOf(tree.original))); // below itself
        QVERIFY(!model.canDropMimeData(&node, Qt::MoveAction, -1, -1, model.indexOf(tree.nokia)));    // already there
        QVERIFY(!model.canDropMimeData(&node, Qt::MoveAction, 0, 0, sony));                           // between nodes
        QVERIFY(!model.dropMimeData(&node, Qt::MoveAction, -1, -1, sony));
        QCOMPARE(nodes.count(), 1);
        QCOMPARE(nodes.at(0).at(1).toLongLong(), tree.sony);

        orders::OperationListModel list(tree.catalogue);
        list.show(OperationFilter::node(tree.catalogue.pathOf(tree.nokia)));
        // The three cells are on rows 0 and 2, so the drag carries the two distinct operation ids
        // in row order.
        std::unique_ptr<QMimeData> dragged(list.mimeData({list.index(0, 0), list.index(0, 3), list.index(2, 1)}));
        QVERIFY(!model.dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, sony));
        QCOMPARE(operations.count(), 1);
        QCOMPARE(operations.at(0).at(0).value<QList<qint64>>(), (QList<qint64>{tree.onDisplay, tree.onDisplays}));
        QCOMPARE(storedPaths(t.db())[tree.onDisplay], QStringLiteral("NOKIA\\Дисплей\\")); // nothing moved yet
    }
};

class DefectCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both kinds run the same checks, each against its own table.
    void bothTables_data()
    {
        QTest::addColumn<orders::DefectCodes::Kind>("kind");
        QTest::addColumn<QString>("table");
        QTest::newRow("symptoms") << orders::DefectCodes::Kind::Symptom << "Sympt_Codes";
        QTest::newRow("faults") << orders::DefectCodes::Kind::Fault << "Fault_Codes";
    }
    void bothTables()
    {
        QFETCH(orders::DefectCodes::Kind, kind);
        QFETCH(QString, table);
        testing::MigratedDatabase t;
        orders::DefectCodes codes(t.db(), kind);
        // The description and brand are stored trimmed, and the value passed as 5 comes back and
        // is stored as 0. The null code is kept null rather than turned into an empty text.
        const auto saved = codes.save({0, QStringLiteral("  Не зарежда "), QStringLiteral(" SONY ERICSSON "), QString(), 5});
        QVERIFY(saved.ok());
        QCOMPARE(*saved, (orders::DefectCode{saved->id, QStringLiteral("Не зарежда"), QStringLiteral("SONY ERICSSON"),
                                             QString(), 0}));
        store::Query q(t.db(), QStringLiteral("select Description, Marka, Code_Add, Value from ") + table);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("Не зарежда"));
        QVERIFY(q.isNull(2)); // a null code stays null
        QCOMPARE(q.value(3).toDouble(), 0.0);

        // A null or blank description is refused both when updating the saved row and when adding
        // a new one. No other row is stored.
        for (const QString &blank : {QString(), QStringLiteral("   ")}) {
            const auto refused = codes.save({saved->id, blank, QStringLiteral("NOKIA"), QStringLiteral("S1"), 0});
            QVERIFY(!refused);
            QCOMPARE(refused.error().text, QStringLiteral("Полето за описание на симптома не може да бъде празно!"));
            QVERIFY(!codes.save({0, blank, {}, {}, 0}));
        }
        QCOMPARE(codes.all(), QList<orders::DefectCode>{*saved});

        // The code is trimmed as well. The brand match is made without case, so only the saved
        // code is returned for the brand in lower case.
        const auto other = codes.save({0, QStringLiteral("Дисплей"), QStringLiteral("Nokia"), QStringLiteral(" S2 "), 0});
        QCOMPARE(other->code, QStringLiteral("S2"));
        QCOMPARE(codes.ofBrand(QStringLiteral("sony ericsson")), QList<orders::DefectCode>{*saved});
        codes.remove(saved->id);
        QCOMPARE(codes.all(), QList<orders::DefectCode>{*other});
    }

    // The checks run in the order of the data rows: the part (code 2 needs one, while codes 4 and
    // 13 pass without), then the fault, then the symptom, then the code. The first check that
    // fails is the one reported. The fault and symptom checks report only their field, with an
    // empty text.
    void sonyEricssonPanelChecksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<bool>("symptom");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("part operation without part") << "2" << "" << false << false << "partNo" << "Изберете резервна част";
        QTest::newRow("no fault") << "1" << "K700-LCD" << false << false << "fault" << "";
        QTest::newRow("no symptom") << "4" << "" << true << false << "symptom" << "";
        QTest::newRow("no code") << "" << "" << true << true << "operationCode" << "Няма въведен код на операцията!";
        QTest::newRow("complete") << "3" << "K700-LCD" << true << true << "" << "";
        QTest::newRow("code 13 needs no part") << "13" << "" << true << true << "" << "";
    }
    void sonyEricssonPanelChecksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, part);
        QFETCH(bool, fault);
        QFETCH(bool, symptom);
        QFETCH(QString, field);
        QFETCH(QString, message);
        const auto checked = orders::checkChoice({code, part, fault, symptom});
        QCOMPARE(checked.ok(), field.isEmpty());
        if (!checked) {
            QCOMPARE(checked.error().field, field);
            QCOMPARE(checked.error().text, message);
        }
    }

    // The path rule needs "Sony Ericsson" as the whole first segment, compared without case. The
    // panel is used only when the first argument is true and the trimmed brand matches. A part is
    // accepted only if its brand is this one.
    void sonyEricssonRules()
    {
        QVERIFY(orders::isSonyEricssonPath(QStringLiteral("Sony Ericsson\\K700\\")));
        QVERIFY(!orders::isSonyEricssonPath(QStringLiteral("SONY\\")));
        QVERIFY(orders::usesSonyEricssonPanel(true, QStringLiteral(" sony ericsson")));
        QVERIFY(!orders::usesSonyEricssonPanel(false, QStringLiteral("SONY ERICSSON")));
        QCOMPARE(orders::partPickerCaption(QStringLiteral("1")), QStringLiteral("Добавяне на части в поръчка"));
        QCOMPARE(orders::partPickerCaption(QStringLiteral("3")), QStringLiteral("Почистване / презапояване на резервни части"));
        QVERIFY(orders::checkPart({1, QStringLiteral("K700-LCD"), QStringLiteral("Sony Ericsson"), {}}).ok());
        const auto other = orders::checkPart({2, QStringLiteral("3310-LCD"), QStringLiteral("NOKIA"), {}});
        QVERIFY(!other);
        QCOMPARE(other.error().text, QStringLiteral("Избраната част не е за SONY ERICSSON"));
    }
};

// Both test classes run from this one executable.
VEDRINA_TEST_MAIN(OperationCatalogueTest, DefectCodesTest)

#include "tst_operations.moc"
