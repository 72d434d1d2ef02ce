/*
 * Drives the work-operations screen (TfrmWorkOp) and the symptom and fault code screens (TfrmSymp,
 * TfrmFaults) the way a user would, against a testing::OrdersDesk whose prompt and dialog host are
 * fakes that record what they are asked. Each test first puts nodes, operations and codes into the
 * services through the Fixture, then opens a screen over those same services. It acts on widgets
 * found by object name: it clicks buttons, triggers actions, types into in-place editors and drops
 * data onto the tree model. It then checks three things: the widgets, the stored records
 * (sometimes through a direct SQL query), and the exact prompts the fake recorded.
 */
#include "orders/ui/uFaults.h"
#include "orders/ui/uOperations.h"
#include "orders/ui/uSymp.h"
#include "store/Query.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

using namespace orders;
using core::Money;

namespace {

// Dereferences the parse result without looking at it, so only well-formed literals may be passed;
// every call here uses a plain decimal such as "10" or "7.50".
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

// Looks a child up by object name through testing::child; callers use the pointer at once, so
// every name passed must exist on the screen.
template<typename W>
W *field(QWidget &screen, const char *name)
{
    return testing::child<W>(screen, name);
}

// Sends a real left mouse click rather than calling the button's slot, so the screen sees the same
// events a user would cause; the brand question in the first test is raised by such a click.
void click(QWidget &screen, const char *name)
{
    QTest::mouseClick(field<QAbstractButton>(screen, name), Qt::LeftButton);
}

// Triggers the named action directly; the read-only test checks isEnabled on the actions instead
// of triggering them.
void trigger(QWidget &screen, const char *name)
{
    field<QAction>(screen, name)->trigger();
}

// The in-place editor a view has open.
QLineEdit *editorOf(QAbstractItemView *view)
{
    // Returns the first QLineEdit under the viewport, or null when the view has none open.
    return view->viewport()->findChild<QLineEdit *>();
}

// Types into the open editor and commits with Enter, which the view finishes a moment later.
void typeIntoEditor(QAbstractItemView *view, const QString &text)
{
    // QVERIFY inside a helper only returns from the helper; the failure is recorded, but the
    // calling test goes on.
    QLineEdit *editor = editorOf(view);
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view closes its editor after Enter in a later event, and the closed editor can linger as
    // a hidden child, so the wait accepts either a missing or an invisible editor.
    QTRY_VERIFY(!editorOf(view) || !editorOf(view)->isVisible());
}

// Reads the display text of each row in one column, e.g. the client prices come back as "25.50"
// and "18.00" after being typed as "25,50" and "18".
QStringList gridColumn(QTableView *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

// Aliases the desk's services and the fake prompt and dialog host of its kit, so tests write
// f.catalogue or f.prompt instead of the full paths.
struct Fixture : testing::OrdersDesk
{
    OperationCatalogue &catalogue = services.operations;
    DeviceCatalogue &devices = services.devices;
    DefectCodes &symptoms = services.symptoms;
    DefectCodes &faults = services.faults;
    testing::FakePrompt &prompt = k.prompt;
    testing::FakeDialogHost &dialogs = k.dialogs;

    Fixture(bool mayEdit = true)
        : OrdersDesk(false)
    {
        // When mayEdit is false, the session's rights string gets '2' at index 7;
        // withoutTheRightNothingIsChanged expects this to leave every editing action disabled.
        if (!mayEdit)
            k.session.rights[7] = u'2';
    }

    // Builds the screen over the fixture's own services, so records added through the fixture
    // before the call are what the screen shows.
    std::unique_ptr<TfrmWorkOp> screen(TfrmWorkOp::Mode mode = TfrmWorkOp::Mode::Catalogue)
    {
        auto s = std::make_unique<TfrmWorkOp>(services, k.kit, mode);
        s->show();
        s->activateWindow();
        // Leaving a field needs the focus to move.
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("the screen did not become active");
        return s;
    }

    // Adds a node under parent and returns its id; the tests pass -1 as the parent for a top-level
    // node.
    qint64 node(qint64 parent, const char *name)
    {
        return catalogue.addNode(parent, QString::fromUtf8(name))->id;
    }
    // Creates an operation with a zero after the name and the prices 10, 1, 2 and 3; the tests
    // read these back as clientPrice 10, workerPrice 2 and fromGarant 3.
    qint64 operation(qint64 node, const char *code, const char *name)
    {
        return *catalogue.addOperation(node, {QString::fromUtf8(code), QString::fromUtf8(name), 0, money("10"),
                                              money("1"), money("2"), money("3")});
    }
};

QTreeView *treeOf(QWidget &s) { return field<QTreeView>(s, "DBTreeList"); }
QTableView *gridOf(QWidget &s) { return field<QTableView>(s, "gridOp"); }

// A double click on the operation's name: the view takes the first click as the press.
void doubleClickRow(QWidget &s, int row)
{
    QTableView *grid = gridOf(s);
    // Aims at the centre of column 1, the name column, of the given row.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

void selectNode(QWidget &s, const QString &name)
{
    QTreeView *tree = treeOf(s);
    // Takes the first exact, recursive match from the top of the tree, so node names must be
    // unique across the whole tree for the right node to be picked; setting it current is what
    // refreshes the path label and the grid.
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    tree->setCurrentIndex(found.first());
}

} // namespace

// Covers TfrmWorkOp in Catalogue, Picker and SonyEricssonPicker modes; each slot builds its own
// Fixture, so no data carries over between tests.
class WorkOperationsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A user builds a small tree, prices operations, renames a group and sees its
    // operations follow, searches by code and prints the list.
    void aSmallCatalogueFromScratch()
    {
        Fixture f;
        auto s = f.screen();
        // No node is current yet, so the path label starts empty.
        QVERIFY(field<QLabel>(*s, "lbPath")->text().isEmpty());

        // A top node from a brand not known yet.
        trigger(*s, "btnAdd");
        // While the new-root frame is open, the tree panel is disabled so the tree cannot change
        // under the entry.
        QVERIFY(field<QFrame>(*s, "addRoot")->isVisible());
        QVERIFY(!field<QWidget>(*s, "panTree")->isEnabled());
        field<QComboBox>(*s, "eMarka")->setEditText(QStringLiteral("NOKIA"));
        // The answer is queued before the click because the question is asked during the click
        // itself.
        f.prompt.answerNext(true);
        click(*s, "bRecExp"); // leaving the brand field asks first
        QCOMPARE(f.prompt.shown().size(), 1);
        QCOMPARE(f.prompt.shown()[0].caption, QStringLiteral("Добавяне на марка"));
        QCOMPARE(f.prompt.shown()[0].text,
                 QStringLiteral("Не е намерена марка \"NOKIA\"\n\nЖелаете ли да бъде добавена в базата данни?"));
        QVERIFY(f.devices.hasBrand(QStringLiteral("NOKIA")));
        QVERIFY(!field<QFrame>(*s, "addRoot")->isVisible());
        QVERIFY(field<QWidget>(*s, "panTree")->isEnabled());
        // Paths are the node names each followed by a backslash, so a single top node gives
        // "NOKIA\".
        QCOMPARE(field<QLabel>(*s, "lbPath")->text(), QStringLiteral("NOKIA\\"));

        // A group named in the tree.
        trigger(*s, "btnAddChild");
        // The leading and trailing spaces are trimmed: the path shows the bare name.
        typeIntoEditor(treeOf(*s), QStringLiteral("  Дисплей "));
        QTRY_COMPARE(field<QLabel>(*s, "lbPath")->text(), QStringLiteral("NOKIA\\Дисплей\\"));

        // Two priced operations.
        for (const auto &[code, name, price] : {std::tuple{"D-10", "Смяна на дисплей", "25,50"},
                                                std::tuple{"D-11", "Смяна на тъч", "18"}}) {
            trigger(*s, "opNew");
            QVERIFY(field<QFrame>(*s, "addOp")->isVisible());
            // A new operation starts with the worker price shown with a decimal comma, "0,00".
            QCOMPARE(field<QLineEdit>(*s, "eWorkerPrice")->text(), QStringLiteral("0,00"));
            field<QLineEdit>(*s, "eCode")->setText(QString::fromUtf8(code));
            field<QLineEdit>(*s, "eOperation")->setText(QString::fromUtf8(name));
            field<QLineEdit>(*s, "eClientPrice")->setText(QString::fromUtf8(price));
            // Index 2 of the level combo is stored as level 2, which the SQL check below counts.
            field<QComboBox>(*s, "cmbNivo")->setCurrentIndex(2);
            click(*s, "btnRecOp");
            QVERIFY(!field<QFrame>(*s, "addOp")->isVisible());
        }
        QCOMPARE(gridColumn(gridOf(*s), 0), (QStringList{"D-10", "D-11"}));
        QCOMPARE(gridColumn(gridOf(*s), 3), (QStringList{"25.50", "18.00"}));
        // After a save, the row just saved becomes current: D-11 is row 1.
        QCOMPARE(gridOf(*s)->currentIndex().row(), 1); // the one just saved

        // Renaming the group moves its operations along.
        treeOf(*s)->edit(treeOf(*s)->currentIndex());
        typeIntoEditor(treeOf(*s), QStringLiteral("Екран"));
        QTRY_COMPARE(field<QLabel>(*s, "lbPath")->text(), QStringLiteral("NOKIA\\Екран\\"));
        // Column 7 holds each operation's path, so both rows show the renamed group.
        QCOMPARE(gridColumn(gridOf(*s), 7), (QStringList{"NOKIA\\Екран\\", "NOKIA\\Екран\\"}));
        // The doubled backslash in the C++ literal reaches SQL as one, matching the stored path; a
        // count of 2 shows both rows were rewritten, with level 2 kept.
        store::Query stored(f.t.db(), QStringLiteral("select count(*) from Operations where Classification = 'NOKIA\\Екран\\' "
                                                     "and level = 2"));
        stored.exec();
        stored.next();
        QCOMPARE(stored.integer(0), qint64(2));

        // A code search goes to the first code that begins with the text.
        selectNode(*s, QStringLiteral("NOKIA"));
        field<QLineEdit>(*s, "eSearch")->setText(QStringLiteral("d-11*"));
        QTest::keyClick(field<QLineEdit>(*s, "eSearch"), Qt::Key_Return);
        QCOMPARE(gridColumn(gridOf(*s), 0), QStringList{"D-11"});
        QCOMPARE(gridOf(*s)->currentIndex().row(), 0);
        QVERIFY(field<QLineEdit>(*s, "eSearch")->text().isEmpty());

        // Printing the node: its path under the caption; the grid shows the node again after.
        QTemporaryDir dir;
        // The fake dialog host writes the preview to this file; the preview is captioned with the
        // node's path.
        f.dialogs.pdfPath = dir.filePath(QStringLiteral("ops.pdf"));
        selectNode(*s, QStringLiteral("Екран"));
        trigger(*s, "TBItem1");
        QCOMPARE(f.dialogs.previews, QStringList{"Работни операции NOKIA\\Екран\\"});
        QVERIFY(QFile(f.dialogs.pdfPath).size() > 0);
        f.dialogs.saveAnswer = dir.filePath(QStringLiteral("ops.xlsx"));
        trigger(*s, "TBItem2");
        QCOMPARE(f.dialogs.saves.size(), 1);
        // Export proposes a fixed file name, and the fake answers with a path in the temporary
        // directory.
        QCOMPARE(f.dialogs.saves[0].proposed, QStringLiteral("work_operations.xlsx"));
        QVERIFY(QFile::exists(f.dialogs.saveAnswer));
        // After both outputs, the grid again lists the node's two operations rather than a search
        // result.
        QCOMPARE(gridColumn(gridOf(*s), 0), (QStringList{"D-10", "D-11"}));
        // One prompt in all: every step after the brand question passed silently.
        QCOMPARE(f.prompt.shown().size(), 1); // nothing but the brand question
    }

    void badInputIsRefusedAndNothingStored()
    {
        Fixture f;
        const qint64 nokia = f.node(-1, "NOKIA");
        const qint64 display = f.node(nokia, "Дисплей");
        f.operation(display, "D-1", "Смяна на дисплей");
        const qint64 other = f.operation(display, "D-2", "Смяна на тъч");
        auto s = f.screen();
        selectNode(*s, QStringLiteral("Дисплей"));

        // Editing the second operation: each refusal in turn, the focus on its field.
        gridOf(*s)->setCurrentIndex(gridOf(*s)->model()->index(1, 0));
        trigger(*s, "opEdit");
        QCOMPARE(field<QLineEdit>(*s, "eCode")->text(), QStringLiteral("D-2"));
        field<QLineEdit>(*s, "eFromGarant")->setText(QStringLiteral("-1"));
        // "d-1" clashes with the existing "D-1", so the code comparison ignores case.
        field<QLineEdit>(*s, "eCode")->setText(QStringLiteral("d-1"));
        field<QLineEdit>(*s, "eOperation")->clear();
        click(*s, "btnRecOp");
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("Не може да въвеждате отрицателни стойности!"));
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(*s, "eClientPrice"));
        field<QLineEdit>(*s, "eFromGarant")->setText(QStringLiteral("0"));
        click(*s, "btnRecOp");
        QCOMPARE(f.prompt.shown().last().caption, QStringLiteral("Повтаряне"));
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("Такъв код вече е въведен!"));
        // After the duplicate refusal, the field gets the operation's own code back, so the next
        // save passes that check and reaches the name.
        QCOMPARE(field<QLineEdit>(*s, "eCode")->text(), QStringLiteral("D-2")); // its own code back
        click(*s, "btnRecOp");
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("Въведете наименование на операцията!"));
        QCOMPARE(f.prompt.shown().last().icon, core::PromptIcon::Error);
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(*s, "eOperation"));
        QVERIFY(field<QFrame>(*s, "addOp")->isVisible());
        // No refusal wrote anything: fromGarant still holds the 3 that Fixture::operation gave it.
        QCOMPARE(f.catalogue.operation(other)->fields.fromGarant, money("3"));
        click(*s, "btnCancelOp");

        // Node names: the separator, a name another node has; nothing is added.
        trigger(*s, "btnAddChild");
        // A backslash would break the path format, so a node name containing one is refused.
        typeIntoEditor(treeOf(*s), QStringLiteral("LCD\\touch"));
        QTRY_COMPARE(f.prompt.texts().last(), QStringLiteral("Името на групата не може да съдържа знака \"\\\"!"));
        trigger(*s, "btnAdd");
        // "nokia" against the existing "NOKIA": node names also clash without regard to case.
        typeIntoEditor(treeOf(*s), QStringLiteral("nokia"));
        QTRY_COMPARE(f.prompt.texts().last(),
                     QStringLiteral("Не сте въвели спецификация или \nтакава спецификация вече е въведена!"));
        QCOMPARE(f.catalogue.nodes().size(), 2);
        // The refused child row is gone from the view as well: NOKIA still shows one child.
        QTRY_COMPARE(treeOf(*s)->model()->rowCount(treeOf(*s)->model()->index(0, 0)), 1);

        // A search of two characters.
        field<QLineEdit>(*s, "eSearch")->setText(QStringLiteral("D-"));
        click(*s, "btnGo");
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("Въведете поне 3 символа за търсене"));
        // The short text is left selected, so typing replaces it.
        QCOMPARE(field<QLineEdit>(*s, "eSearch")->selectedText(), QStringLiteral("D-"));
        // Six prompts: three refusals on save, two node names and the short search.
        QCOMPARE(f.prompt.shown().size(), 6);
    }

    void withoutTheRightNothingIsChanged()
    {
        // Built without the right, so the screen opens read-only.
        Fixture f(false);
        const qint64 nokia = f.node(-1, "NOKIA");
        const qint64 display = f.node(nokia, "Дисплей");
        const qint64 empty = f.node(nokia, "Празна");
        const qint64 op = f.operation(display, "D-1", "Смяна на дисплей");
        auto s = f.screen();
        for (const char *name : {"btnAdd", "btnAddChild", "btnDelete", "opNew", "opEdit", "opDelete", "mnDrag", "mnEditPrices"})
            QVERIFY2(!field<QAction>(*s, name)->isEnabled(), name);
        QCOMPARE(treeOf(*s)->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(gridOf(*s)->editTriggers(), QAbstractItemView::NoEditTriggers);
        selectNode(*s, QStringLiteral("Празна"));
        // Even an empty node, which could otherwise be deleted, keeps Delete disabled.
        QVERIFY(!field<QAction>(*s, "btnDelete")->isEnabled());

        selectNode(*s, QStringLiteral("Дисплей"));
        // A double click, which opens the edit panel when editing is allowed, does nothing here.
        doubleClickRow(*s, 0);
        QVERIFY(!field<QFrame>(*s, "addOp")->isVisible());

        // A drop reaching the tree anyway moves nothing.
        std::unique_ptr<QMimeData> dragged(gridOf(*s)->model()->mimeData({gridOf(*s)->model()->index(0, 0)}));
        const QModelIndex target = treeOf(*s)->model()->match(treeOf(*s)->model()->index(0, 0), Qt::DisplayRole,
                                                              QStringLiteral("Празна"), 1, Qt::MatchRecursive)
                                       .first();
        treeOf(*s)->model()->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, target);
        // A move may be applied in a later event, so the test waits briefly before checking that
        // none happened.
        QTest::qWait(20);
        QCOMPARE(f.catalogue.operation(op)->path, QStringLiteral("NOKIA\\Дисплей\\"));
        QVERIFY(f.catalogue.nodes().size() == 3 && f.catalogue.pathOf(empty) == QStringLiteral("NOKIA\\Празна\\"));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void dragAndDropOnlyWhileTheSwitchIsOn()
    {
        Fixture f;
        const qint64 nokia = f.node(-1, "NOKIA");
        const qint64 display = f.node(nokia, "Дисплей");
        const qint64 keys = f.node(nokia, "Клавиатура");
        const qint64 op = f.operation(display, "D-1", "Смяна на дисплей");
        auto s = f.screen();
        selectNode(*s, QStringLiteral("Дисплей"));
        // Dragging is off until the mnDrag switch is turned on.
        QVERIFY(!gridOf(*s)->dragEnabled());
        QAbstractItemModel *tree = treeOf(*s)->model();
        const auto nodeNamed = [tree](const QString &name) {
            return tree->match(tree->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchRecursive).first();
        };
        std::unique_ptr<QMimeData> dragged(gridOf(*s)->model()->mimeData({gridOf(*s)->model()->index(0, 0)}));
        // A drop while the switch is off is ignored, even though it reaches the model.
        tree->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, nodeNamed(QStringLiteral("Клавиатура")));
        QTest::qWait(20);
        QCOMPARE(f.catalogue.operation(op)->path, QStringLiteral("NOKIA\\Дисплей\\"));

        trigger(*s, "mnDrag");
        QVERIFY(gridOf(*s)->dragEnabled() && treeOf(*s)->acceptDrops());
        tree->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, nodeNamed(QStringLiteral("Клавиатура")));
        // The move is applied asynchronously, hence the retrying compare; both the path and the
        // node id change.
        QTRY_COMPARE(f.catalogue.operation(op)->path, QStringLiteral("NOKIA\\Клавиатура\\"));
        QCOMPARE(f.catalogue.operation(op)->nodeId, keys);

        // A node under another: its operations follow.
        QMimeData node;
        // A node travels under its own MIME type, carrying its id as decimal text; dropping
        // Клавиатура onto Дисплей nests it there.
        node.setData(QStringLiteral("application/x-vedrina-operation-node"), QByteArray::number(keys));
        tree->dropMimeData(&node, Qt::MoveAction, -1, -1, nodeNamed(QStringLiteral("Дисплей")));
        QTRY_COMPARE(f.catalogue.operation(op)->path, QStringLiteral("NOKIA\\Дисплей\\Клавиатура\\"));
        // The path label follows the moved node to its new place.
        QCOMPARE(field<QLabel>(*s, "lbPath")->text(), QStringLiteral("NOKIA\\Дисплей\\Клавиатура\\"));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void pricesAreEditedInTheGridWhenSwitchedOn()
    {
        Fixture f;
        const qint64 nokia = f.node(-1, "NOKIA");
        const qint64 op = f.operation(nokia, "D-1", "Смяна на дисплей");
        auto s = f.screen();
        QTableView *grid = gridOf(*s);
        // The grid opens read-only until mnEditPrices is triggered.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        trigger(*s, "mnEditPrices");
        // Column 5 is the worker price.
        const QModelIndex worker = grid->model()->index(0, 5);
        grid->setCurrentIndex(worker);
        grid->edit(worker);
        typeIntoEditor(grid, QStringLiteral("-5"));
        QTRY_COMPARE(f.prompt.texts(), QStringList{"Не може да въвеждате отрицателни стойности!"});
        // The refused negative left the stored worker price at the 2 set by the fixture.
        QCOMPARE(f.catalogue.operation(op)->fields.workerPrice, money("2"));
        grid->edit(worker);
        typeIntoEditor(grid, QStringLiteral("7,5"));
        // A comma decimal is accepted, stored as 7.50 and shown with a dot.
        QTRY_COMPARE(f.catalogue.operation(op)->fields.workerPrice, money("7.50"));
        QCOMPARE(worker.data().toString(), QStringLiteral("7.50"));
        // The name is not edited in the grid.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    }

    void aPriceCellLeftWithTabKeepsWhatWasTyped()
    {
        Fixture f;
        const qint64 op = f.operation(f.node(-1, "NOKIA"), "D-1", "Смяна на дисплей");
        auto s = f.screen();
        QTableView *grid = gridOf(*s);
        trigger(*s, "mnEditPrices");
        // Column 3 is the client price; Tab moves to column 4 and Backtab back to it.
        const QModelIndex client = grid->model()->index(0, 3);
        grid->setCurrentIndex(client);
        grid->edit(client);
        QLineEdit *editor = editorOf(grid);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("50"));
        // Leaving with Tab commits the typed text even though the next cell's editor opens at
        // once.
        QTest::keyClick(editor, Qt::Key_Tab); // the next cell's editor opens at once
        QTRY_COMPARE(f.catalogue.operation(op)->fields.clientPrice, money("50"));
        // Shift+Tab back, and closing the screen with the editor still open, keep theirs too.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()) != editor);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("3"));
        // The "3" typed into column 4 is stored as warrantyPrice when Backtab leaves the cell.
        QTest::keyClick(editor, Qt::Key_Backtab);
        QTRY_COMPARE(f.catalogue.operation(op)->fields.warrantyPrice, money("3"));
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()) != editor);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("60"));
        // Closing the screen with an editor still open still stores its text: clientPrice becomes
        // 60.
        s->reject();
        QTRY_COMPARE(f.catalogue.operation(op)->fields.clientPrice, money("60"));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void escClosesTheOpenPanelBeforeTheScreen()
    {
        Fixture f;
        f.node(-1, "NOKIA");
        auto s = f.screen();
        trigger(*s, "opNew");
        QVERIFY(field<QFrame>(*s, "addOp")->isVisible());
        // Escape inside the panel closes only the panel; the screen stays open until a second
        // Escape.
        QTest::keyClick(field<QLineEdit>(*s, "eCode"), Qt::Key_Escape);
        QVERIFY(!field<QFrame>(*s, "addOp")->isVisible());
        QVERIFY(s->isVisible());
        QTest::keyClick(s.get(), Qt::Key_Escape);
        QVERIFY(!s->isVisible());
    }

    void aNodeIsDeletedOnlyWhenEmpty()
    {
        Fixture f;
        const qint64 nokia = f.node(-1, "NOKIA");
        f.operation(f.node(nokia, "Дисплей"), "D-1", "Смяна на дисплей");
        f.node(nokia, "Празна");
        auto s = f.screen();
        selectNode(*s, QStringLiteral("NOKIA"));
        // NOKIA has child nodes and Дисплей holds an operation, so only Празна may be deleted.
        QVERIFY(!field<QAction>(*s, "btnDelete")->isEnabled());
        selectNode(*s, QStringLiteral("Дисплей"));
        QVERIFY(!field<QAction>(*s, "btnDelete")->isEnabled());
        selectNode(*s, QStringLiteral("Празна"));
        QVERIFY(field<QAction>(*s, "btnDelete")->isEnabled());
        f.prompt.answerNext(true);
        trigger(*s, "btnDelete");
        QCOMPARE(f.prompt.shown().last().caption, QStringLiteral("Изтриване"));
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("Изтриване на селекцията?"));
        QCOMPARE(f.catalogue.nodes().size(), 2);
        // After the deletion, the path label shows Дисплей.
        QCOMPARE(field<QLabel>(*s, "lbPath")->text(), QStringLiteral("NOKIA\\Дисплей\\"));
    }

    void thePickerReturnsTheOperation()
    {
        Fixture f;
        const qint64 nokia = f.node(-1, "NOKIA");
        const qint64 op = f.operation(nokia, "D-1", "Смяна на дисплей");
        auto s = f.screen(TfrmWorkOp::Mode::Picker);
        // Picker mode shows panButtons; a double click on a row accepts the dialog with that
        // operation and no symptom or part.
        QVERIFY(field<QWidget>(*s, "panButtons")->isVisible());
        doubleClickRow(*s, 0);
        QCOMPARE(s->result(), int(QDialog::Accepted));
        QVERIFY(s->chosen());
        QCOMPARE(s->chosen()->operation.id, op);
        QCOMPARE(s->chosen()->operation.fields.clientPrice, money("10"));
        QVERIFY(!s->chosen()->symptom && !s->chosen()->part);
        // A new screen in the default Catalogue mode keeps panButtons hidden.
        QVERIFY(!f.screen()->findChild<QWidget *>(QStringLiteral("panButtons"))->isVisible()); // the catalogue
    }

    void theSonyEricssonPanelCollectsTheCodesAndThePart()
    {
        Fixture f;
        // A NOKIA operation is made so the Sony Ericsson picker has something to refuse.
        f.operation(f.node(-1, "NOKIA"), "7", "Смяна на дисплей");
        const qint64 sony = f.node(-1, "SONY ERICSSON");
        const qint64 part = f.operation(f.node(sony, "K700"), "1", "Смяна на част");
        // The symptom's brand is written in mixed case and still appears in listSymp below, while
        // the NOKIA one does not, so the brand match ignores case.
        const auto symptom = *f.symptoms.save({0, QStringLiteral("Не зарежда"), QStringLiteral("Sony Ericsson"),
                                               QStringLiteral("S01"), 0});
        QVERIFY(f.symptoms.save({0, QStringLiteral("Друг"), QStringLiteral("NOKIA"), QStringLiteral("S99"), 0}).ok());
        const auto fault = *f.faults.save({0, QStringLiteral("Букса"), QStringLiteral("SONY ERICSSON"),
                                           QStringLiteral("F07"), 0});
        auto s = f.screen(TfrmWorkOp::Mode::SonyEricssonPicker);
        QVERIFY(!field<QWidget>(*s, "panButtons")->isVisible());
        QList<QString> captions;
        // The fake part picker hands out these parts in order and nullopt once they run out; the
        // first is for the wrong brand, the second carries a serial.
        QList<ChosenPart> parts{{5, QStringLiteral("3310-LCD"), QStringLiteral("NOKIA"), {}},
                                {6, QStringLiteral("K700-LCD"), QStringLiteral("sony ericsson"), QStringLiteral("SN123")}};
        s->setPartPicker([&](const QString &caption) {
            captions << caption;
            return parts.isEmpty() ? std::nullopt : std::optional<ChosenPart>(parts.takeFirst());
        });
        const auto doubleClickFirst = [&] { doubleClickRow(*s, 0); };

        selectNode(*s, QStringLiteral("NOKIA"));
        // An operation outside SONY ERICSSON is refused, and the screen moves to that node
        // instead.
        doubleClickFirst();
        QCOMPARE(f.prompt.texts(), QStringList{"Изберете работна операция от групата на SONY ERICSSON"});
        QCOMPARE(field<QLabel>(*s, "lbPath")->text(), QStringLiteral("SONY ERICSSON\\"));

        // The node's grid includes the K700 operation below it, code "1", which opens the Sony
        // panel with the code filled in.
        doubleClickFirst();
        QVERIFY(field<QFrame>(*s, "panSony")->isVisible());
        QCOMPARE(field<QLineEdit>(*s, "eACode")->text(), QStringLiteral("1"));
        QCOMPARE(field<QListWidget>(*s, "listSymp")->count(), 1);
        QVERIFY(field<QListWidget>(*s, "listSymp")->selectedItems().isEmpty());
        QVERIFY(!field<QLineEdit>(*s, "eSN")->isEnabled());

        // OK without a part asks for one: first a part of another brand.
        click(*s, "CorelButton1");
        QCOMPARE(f.prompt.texts().mid(1), (QStringList{"Изберете резервна част", "Избраната част не е за SONY ERICSSON"}));
        QCOMPARE(captions, QStringList{"Добавяне на части в поръчка"});
        QVERIFY(field<QLineEdit>(*s, "ePartNo")->text().isEmpty());
        // The part button opens the picker again, and the Sony part fills both the part number and
        // the serial.
        click(*s, "ePartNoButton");
        QCOMPARE(field<QLineEdit>(*s, "ePartNo")->text(), QStringLiteral("K700-LCD"));
        QCOMPARE(field<QLineEdit>(*s, "eSN")->text(), QStringLiteral("SN123"));

        // Then the fault, then the symptom.
        click(*s, "CorelButton1");
        QCOMPARE(QApplication::focusWidget(), field<QListWidget>(*s, "listFault"));
        field<QListWidget>(*s, "listFault")->setCurrentRow(0);
        click(*s, "CorelButton1");
        QCOMPARE(QApplication::focusWidget(), field<QListWidget>(*s, "listSymp"));
        field<QListWidget>(*s, "listSymp")->setCurrentRow(0);
        click(*s, "CorelButton1");
        QCOMPARE(s->result(), int(QDialog::Accepted));
        QCOMPARE(s->chosen()->operation.id, part);
        QCOMPARE(*s->chosen()->symptom, symptom);
        QCOMPARE(*s->chosen()->fault, fault);
        QCOMPARE(s->chosen()->part->id, qint64(6));
        QCOMPARE(s->chosen()->part->serial, QStringLiteral("SN123"));
        // Three prompts in all: the wrong group, the missing part and the wrong-brand part; the
        // missing fault and symptom only moved the focus.
        QCOMPARE(f.prompt.shown().size(), 3);
    }
};

// Covers the code screens; TfrmFaults is built with TfrmSymp::Mode, so both share one mode enum.
class CodeScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAreEnteredInTheGrid()
    {
        Fixture f;
        // The brand is added first so the brand cell's combo can offer it.
        f.devices.addBrand(QStringLiteral("NOKIA"));
        const auto first = *f.symptoms.save({0, QStringLiteral("Не включва"), {}, QStringLiteral("S1"), 0});
        const auto last = *f.symptoms.save({0, QStringLiteral("Не зарежда"), {}, QStringLiteral("S3"), 0});
        TfrmSymp s(f.services, f.k.kit, TfrmSymp::Mode::Catalogue);
        s.show();
        QCOMPARE(s.windowTitle(), QStringLiteral("Кодове на симптоми"));
        QVERIFY(!field<QPushButton>(s, "btnOk")->isVisible());
        auto *grid = field<QTableView>(s, "grid");

        // A new row with no description is refused and stays in entry: nothing leaves meanwhile.
        click(s, "btnInsert");
        typeIntoEditor(grid, QStringLiteral("   "));
        click(s, "btnPost");
        QCOMPARE(f.prompt.texts(), QStringList{"Полето за описание на симптома не може да бъде празно!"});
        for (const char *name : {"btnExit", "btnPrn", "btnExp"})
            QVERIFY2(!field<QPushButton>(s, name)->isEnabled(), name);
        // While the row is in entry, exit, print, export and even reject leave the screen open.
        s.reject();
        QVERIFY(s.isVisible());

        // Put right: description and brand, stored when the row is left.
        const QModelIndex description = grid->model()->index(2, 1);
        grid->edit(description);
        typeIntoEditor(grid, QStringLiteral(" Бие звук "));
        grid->setCurrentIndex(grid->model()->index(2, 2));
        grid->edit(grid->currentIndex());
        auto *brand = grid->viewport()->findChild<QComboBox *>();
        QVERIFY(brand);
        brand->setCurrentText(QStringLiteral("NOKIA"));
        // Enter commits the brand combo the same way it commits a line edit.
        QTest::keyClick(brand, Qt::Key_Return);
        QTRY_COMPARE(grid->model()->index(2, 2).data().toString(), QStringLiteral("NOKIA"));
        // Moving to another row is what stores the new one, which also re-enables exit.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QVERIFY(field<QPushButton>(s, "btnExit")->isEnabled());
        const QList<DefectCode> stored = f.symptoms.all();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[2].description, QStringLiteral("Бие звук"));
        QCOMPARE(stored[2].marka, QStringLiteral("NOKIA"));
        // A row entered here is stored with a null code.
        QVERIFY(stored[2].code.isNull());

        // Deleting goes to the row that followed.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        f.prompt.answerNext(true);
        click(s, "btnDelete");
        QCOMPARE(f.symptoms.all(), (QList<DefectCode>{first, stored[2]}));
        QCOMPARE(grid->currentIndex().row(), 1);
        QVERIFY(!f.symptoms.all().contains(last));
    }

    void thePickerWorksFromTheKeyboard()
    {
        Fixture f;
        QVERIFY(f.symptoms.save({0, QStringLiteral("Не включва"), {}, QStringLiteral("S1"), 0}).ok());
        TfrmSymp s(f.services, f.k.kit, TfrmSymp::Mode::Picker);
        s.show();
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        auto *grid = field<QTableView>(s, "grid");
        grid->setFocus();

        // A new code typed in is stored as the focus tabs out of the grid, with no "Запис".
        QTest::keyClick(grid, Qt::Key_Insert);
        QLineEdit *editor = editorOf(grid);
        QVERIFY(editor);
        editor->insert(QStringLiteral("Не звъни")); // as typed
        // Tab commits the description and moves to the brand cell, which is why the model already
        // holds the text before the row is stored.
        QTest::keyClick(editor, Qt::Key_Tab); // to the brand's cell, the text kept
        QTRY_VERIFY(grid->model()->index(1, 1).data().toString() == QStringLiteral("Не звъни"));
        grid->setFocus();
        // Tabbing out of the grid stores the pending row without the Запис (save) button.
        QTest::keyClick(grid, Qt::Key_Tab); // out of the grid
        QVERIFY(!grid->hasFocus());
        QTRY_COMPARE(f.symptoms.all().size(), 2);
        QCOMPARE(f.symptoms.all()[1].description, QStringLiteral("Не звъни"));

        // Enter on a row chooses it.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 1));
        // Enter on the current row accepts the dialog with that row's code.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(s.chosen()->description, QStringLiteral("Не звъни"));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void thePickerReturnsTheCurrentRow()
    {
        Fixture f;
        QVERIFY(f.faults.save({0, QStringLiteral("Букса"), {}, QStringLiteral("F1"), 0}).ok());
        const auto second = *f.faults.save({0, QStringLiteral("Дисплей"), {}, QStringLiteral("F2"), 0});
        TfrmFaults s(f.services, f.k.kit, TfrmSymp::Mode::Picker);
        s.show();
        QCOMPARE(s.windowTitle(), QStringLiteral("Кодове на повреди"));
        auto *grid = field<QTableView>(s, "grid");
        grid->setCurrentIndex(grid->model()->index(1, 1));
        // OK returns the current row, here the second fault.
        click(s, "btnOk");
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(*s.chosen(), second);
    }
};

// Registers both test classes with the project's widget test entry point.
VEDRINA_WIDGET_TEST_MAIN(WorkOperationsScreenTest, CodeScreensTest)

#include "tst_operations_ui.moc"
