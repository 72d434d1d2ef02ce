/*
 * Drives the clerk and payroll dialogs of the staff module on a freshly migrated database. Each
 * test sets widgets by object name and then checks both the widgets and the rows the dialogs
 * write. Each test builds its own database, test kit and staff::Services, so no state passes from
 * one test to the next. Modal windows are handled by handlers registered before the call that
 * opens them. The clock and the session rights the services see come from the kit, so a test can
 * move the date or withdraw a right before it builds the services.
 */
#include "staff/Services.h"
#include "staff/ui/uClerk.h"
#include "staff/ui/uZapl.h"
#include "store/Query.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

using core::Money;
using testing::child;

namespace {

// Turns a literal amount into Money. The parse result is dereferenced without a check, so callers
// pass only text that parses, such as "600" or "120.40".
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

// Reads the preferences column of the clerk with exactly this name, which is where the clerk
// dialog writes the rights string. An unknown name gives an empty string, so a comparison against
// an expected string fails rather than crashing.
QString rightsOf(store::Database &db, const QString &name)
{
    store::Query q(db, QStringLiteral("select preferences from clerks where Name = :name"));
    q.bind(QStringLiteral(":name"), name).exec();
    return q.next() ? q.text(0) : QString();
}

// Inserts an active clerk straight into the table, bypassing the dialog, with worker 0, Nivo 2 and
// an empty preferences string, and returns the new id.
qint64 addClerk(store::Database &db, const QString &name, const char *pay)
{
    store::Query(db, QStringLiteral("insert into clerks (Name, Pay, Active, worker, Nivo, preferences) "
                                    "values (:name, :pay, :active, 0, 2, '')"))
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":pay"), money(pay))
        .bind(QStringLiteral(":active"), true)
        .exec();
    // The id is read back as max(id). This holds because each test owns its database and inserts
    // one clerk at a time.
    return testing::scalar(db, QStringLiteral("select max(id) from clerks"));
}

// Walks every item of the tree at any depth and returns the first whose Qt::UserRole data equals
// the given position, the number the tests use to address a right.
QTreeWidgetItem *node(QTreeWidget *tree, int position)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == position)
            return *it;
    // qFatal does not return, so a position the tree lacks ends the run at once instead of handing
    // back a null item.
    qFatal("no node %d", position);
}

} // namespace

class ClerkScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewClerkWithHandMadeRights()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        staff::Services staff(t.db(), k.clock, k.session);
        staff::TsrAddClerk dialog(staff, k.kit, staff::ClerkRegister::blank());
        dialog.show();
        auto *tree = child<QTreeWidget>(dialog, "chkTree");
        QCOMPARE(node(tree, 2)->checkState(0), Qt::Unchecked);
        QCOMPARE(node(tree, 15)->checkState(0), Qt::PartiallyChecked); // the level-2 preset, as it is
        QCOMPARE(dialog.focusWidget()->objectName(), QStringLiteral("eName"));

        child<QLineEdit>(dialog, "eName")->setText(QStringLiteral("Петър"));
        child<QLineEdit>(dialog, "eNick")->setText(QStringLiteral("petar"));
        child<QLineEdit>(dialog, "ePass")->setText(QStringLiteral("1234"));
        child<QComboBox>(dialog, "cmbPrefs")->setCurrentIndex(0);
        // setCurrentIndex alone never emits activated, which Qt keeps for user choices. The signal
        // is therefore emitted by hand so the dialog applies the chosen preset to the tree.
        Q_EMIT child<QComboBox>(dialog, "cmbPrefs")->activated(0); // as the user picks it
        node(tree, 10)->setCheckState(0, Qt::Unchecked);       // the user's click on a heading
        // Unchecking the heading has also unchecked its child, item 12.
        QCOMPARE(node(tree, 12)->checkState(0), Qt::Unchecked);
        node(tree, 12)->setCheckState(0, Qt::Checked);
        // Checking one child under an unchecked heading leaves the heading partially checked.
        QCOMPARE(node(tree, 10)->checkState(0), Qt::PartiallyChecked);
        child<QPushButton>(dialog, "btnRec")->click();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The expected string has 9 + 4 + 29 = 42 characters, and only the 10th to 13th, written
        // out as "3212", differ from '1'.
        const QString expected = QStringLiteral("111111111") + QStringLiteral("3212") + QString(29, u'1');
        QCOMPARE(rightsOf(t.db(), QStringLiteral("Петър")), expected);
        QVERIFY(k.prompt.shown().isEmpty());

        // Opened again and confirmed unchanged: the same string, byte for byte.
        store::Query(t.db(), QStringLiteral("update clerks set preferences = :p where Name = :n"))
            .bind(QStringLiteral(":p"), QStringLiteral("111111111111121111111111111111111111111111"))
            .bind(QStringLiteral(":n"), QStringLiteral("Петър"))
            .exec();
        // saved() holds the id the first dialog wrote. The clerk is reloaded from the database, so
        // the second dialog starts from the string put there by the update, not from what the
        // first dialog recorded.
        const qint64 id = *dialog.saved();
        staff::TsrAddClerk again(staff, k.kit, *staff.clerks.load(id));
        again.show();
        // The stored password is not loaded back into its field, and saving with the field left
        // empty still succeeds.
        QVERIFY(child<QLineEdit>(again, "ePass")->text().isEmpty());
        child<QPushButton>(again, "btnRec")->click();
        // An unchanged confirmation writes the preferences back exactly as loaded, lone '2'
        // included.
        QCOMPARE(rightsOf(t.db(), QStringLiteral("Петър")),
                 QStringLiteral("111111111111121111111111111111111111111111"));
    }

    void theAdministratorsRightsCannotBeTouched()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        staff::Services staff(t.db(), k.clock, k.session);
        // Clerk 1 is the one the migrated database already holds, the administrator that the
        // duplicate-name test collides with.
        staff::TsrAddClerk dialog(staff, k.kit, *staff.clerks.load(1));
        // For this clerk, every control that changes the status, the preset, the worker flag or
        // single rights is disabled; QVERIFY2 reports the name of the control that fails.
        for (const char *name : {"cmbStatus", "cmbPrefs", "cmbWorker", "chkTree"})
            QVERIFY2(!child<QWidget>(dialog, name)->isEnabled(), name);
        QVERIFY(child<QLineEdit>(dialog, "eName")->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, "ePass")->isEnabled());
    }

    void aDuplicateNameKeepsTheDialogOpen()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        staff::Services staff(t.db(), k.clock, k.session);
        staff::TsrAddClerk dialog(staff, k.kit, staff::ClerkRegister::blank());
        dialog.show();
        // The padded name must be trimmed before it is compared with the existing clerk's name.
        child<QLineEdit>(dialog, "eName")->setText(QStringLiteral(" administrator "));
        child<QPushButton>(dialog, "btnRec")->click();
        QCOMPARE(k.prompt.texts(), QStringList{QStringLiteral("Служител с такова име вече е въведен!")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget()->objectName(), QStringLiteral("eName"));
        // The field is left holding the trimmed text.
        QCOMPARE(child<QLineEdit>(dialog, "eName")->text(), QStringLiteral("administrator"));
        // Only the migrated clerk is present, so the refusal inserted nothing.
        QCOMPARE(testing::scalar(t.db(), QStringLiteral("select count(*) from clerks")), qint64(1));
    }

    void theRegisterOpensOnlyWithItsRight()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        // Character 4 of the session's rights string governs the clerk register: '2' here
        // withholds it, and '1' further down grants it.
        k.session.rights[4] = u'2';
        staff::Services staff(t.db(), k.clock, k.session);
        bool opened = false;
        testing::whenModalOpens<staff::TsrClerks>([](staff::TsrClerks &s) { s.reject(); }, &opened);
        // Without the right, open returns false and never shows the window.
        QVERIFY(!staff::TsrClerks::open(staff, k.kit, nullptr));
        // Pending events are processed so that a window queued to open would still have set the
        // flag before it is checked.
        QCoreApplication::processEvents();
        QVERIFY(!opened);

        k.session.rights[4] = u'1';
        testing::whenModalOpens<staff::TsrClerks>([](staff::TsrClerks &s) {
            auto *grid = child<QTableView>(s, "grClerks");
            QCOMPARE(grid->model()->rowCount(), 1);
            QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("Служител"));
            QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("Работещ"));
            s.reject();
        }, &opened);
        // With the right, the register opens modally. The handler checks the one migrated clerk in
        // the grid and rejects the window, and open still reports true.
        QVERIFY(staff::TsrClerks::open(staff, k.kit, nullptr));
        QVERIFY(opened);
    }
};

class PayrollScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anAdvanceIsEnteredThroughTheAmountDialog()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        // Ivan is a second clerk besides the migrated one. The combo keeps his id as item data,
        // which findData uses to select him.
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), "600");
        staff::Services staff(t.db(), k.clock, k.session);
        staff::TsrPaym screen(staff, k.kit, staff::PayrollMode::Advance);
        screen.show();
        QCOMPARE(child<QLabel>(screen, "pHeader")->text(), QStringLiteral("   Изплащане на аванси"));
        // The month and year come from the kit's clock, which this test leaves at its default.
        QCOMPARE(child<QLabel>(screen, "lbMonth")->text(), QStringLiteral("Декември 2026"));
        // Showing the screen registers it as the open PayrollEntry screen, and closing it at the
        // end removes that entry.
        QVERIFY(k.kit.openScreens.isOpen(common::ui::ModelessScreen::PayrollEntry));
        auto *clerks = child<QComboBox>(screen, "cmbClerk");
        clerks->setCurrentIndex(clerks->findData(ivan));

        bool opened = false;
        // The amount dialog is modal, so its handler is registered before the add button opens it.
        // The handler checks that the note is fixed to the advance text and read-only, then enters
        // 100 and records.
        testing::whenModalOpens<staff::TsrAddPaym>([](staff::TsrAddPaym &d) {
            QCOMPARE(child<QLineEdit>(d, "eNote")->text(), QStringLiteral("Аванс"));
            QVERIFY(child<QLineEdit>(d, "eNote")->isReadOnly());
            child<QLineEdit>(d, "eSuma")->setText(QStringLiteral("100"));
            child<QPushButton>(d, "btnRec")->click();
        }, &opened);
        child<QPushButton>(screen, "btnAdd")->click();
        QVERIFY(opened);
        auto *grid = child<QTableView>(screen, "grPaym");
        QCOMPARE(grid->model()->rowCount(), 1);
        // The grid shows the amount with two decimals and a comma as the decimal separator.
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("100,00"));
        // Recording the advance also writes exactly one kasa row.
        QCOMPARE(testing::scalar(t.db(), QStringLiteral("select count(*) from kasa")), qint64(1));
        screen.close();
        QVERIFY(!k.kit.openScreens.isOpen(common::ui::ModelessScreen::PayrollEntry));
    }

    void aSettledMonthDisablesAdd()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), "600");
        // A zaplati row for Ivan for month 12 of 2026 marks that month as settled for him.
        store::Query(t.db(), QStringLiteral("insert into zaplati (idClerk, data, mesec, godina) values (:c, :d, 12, 2026)"))
            .bind(QStringLiteral(":c"), ivan)
            .bind(QStringLiteral(":d"), k.clock.today())
            .exec();
        staff::Services staff(t.db(), k.clock, k.session);
        staff::TsrPaym screen(staff, k.kit, staff::PayrollMode::Bonus);
        auto *clerks = child<QComboBox>(screen, "cmbClerk");
        QVERIFY(child<QPushButton>(screen, "btnAdd")->isEnabled()); // the administrator's month is open
        clerks->setCurrentIndex(clerks->findData(ivan));
        // Selecting Ivan alone, without showing the screen, disables the add button and shows the
        // warning checked next.
        QVERIFY(!child<QPushButton>(screen, "btnAdd")->isEnabled());
        QCOMPARE(k.prompt.shown().last().text, QStringLiteral("За този месец вече е изплатена заплатата на избрания "
                                                              "служител\nНе можете да въвеждате суми!"));
    }

    void theSalaryIsPaidFromTheSalaryScreen()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        // With the clock at 5 January 2027, the screen starts on the month before, December 2026,
        // as the checks below confirm.
        k.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), "600");
        // An unpaid entry (payed false) of 120.40 for Ivan in month 12 of 2026. The settled total
        // adds it to his pay.
        store::Query(t.db(), QStringLiteral("insert into paymClerks (idClerk, data, mesec, godina, suma, payed, notes) "
                                            "values (:c, :d, 12, 2026, :s, :p, 'От поръчка')"))
            .bind(QStringLiteral(":c"), ivan)
            .bind(QStringLiteral(":d"), QDate(2026, 12, 3))
            .bind(QStringLiteral(":s"), money("120.40"))
            .bind(QStringLiteral(":p"), false)
            .exec();
        staff::Services staff(t.db(), k.clock, k.session);
        staff::TsrZapl screen(staff, k.kit);
        // prepare() must succeed before the screen is shown; the last test shows that it can
        // refuse.
        QVERIFY(screen.prepare());
        screen.show();
        QCOMPARE(child<QComboBox>(screen, "cmbMonth")->currentText(), QStringLiteral("Декември"));
        QCOMPARE(child<QSpinBox>(screen, "spYear")->value(), 2026);
        auto *clerks = child<QComboBox>(screen, "cmbClerk");
        // The last combo item stands for all clerks and follows the individual ones.
        QCOMPARE(clerks->itemText(clerks->count() - 1), QStringLiteral("Всички служители"));
        clerks->setCurrentIndex(clerks->findData(ivan));
        auto *pay = child<QPushButton>(screen, "btnPay");
        QVERIFY(pay->isVisible());
        auto *rows = child<QTreeView>(screen, "grPaym");
        QCOMPARE(rows->model()->rowCount(), 1); // Иван's group
        QCOMPARE(rows->model()->index(0, 0).data().toString(), QStringLiteral("Иван"));

        // The pay button asks a yes/no question during the click, so the yes answer is queued
        // before the click.
        k.prompt.answerNext(true);
        pay->click();
        QCOMPARE(k.prompt.shown().last().text, QStringLiteral("Желаете ли да изплатите заплатата сега?"));
        // Once the month is paid, the pay button is hidden.
        QVERIFY(!pay->isVisible());
        auto *settled = child<QTableView>(screen, "grZapl");
        QCOMPARE(settled->model()->rowCount(), 1);
        // Column 5 of the settled row is the pay of 600 plus the 120.40 entry, shown as 720,40.
        QCOMPARE(settled->model()->index(0, 5).data().toString(), QStringLiteral("720,40"));

        clerks->setCurrentIndex(clerks->count() - 1); // everyone: no pay offered
        QVERIFY(!pay->isVisible());
    }

    void theSalaryScreenDoesNotOpenBeforeTheFirstMonth()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        // The first month of use is set to December 2026, the month the kit's clock shows by
        // default in the advance test, so there is no earlier month for the salary screen to
        // settle.
        k.session.firstUseMonth = 12;
        k.session.firstUseYear = 2026;
        staff::Services staff(t.db(), k.clock, k.session);
        staff::TsrZapl screen(staff, k.kit);
        // prepare() refuses and shows exactly one message; the screen is never shown.
        QVERIFY(!screen.prepare());
        QCOMPARE(k.prompt.texts(), QStringList{QStringLiteral("Програмата не е била нсталирана предния месец")});
    }
};

int main(int argc, char **argv)
{
    // Widgets need a QApplication before any test builds a dialog; runTests then runs both test
    // classes in turn.
    QApplication app(argc, argv);
    return runTests<ClerkScreensTest, PayrollScreensTest>(argc, argv);
}

#include "tst_staff_ui.moc"
