/*
 * Qt widget tests for the order list screen (TfrmSprPor), the day page (TfrmDay) and the order
 * number prompt (TfrmPorNo), all driven through child widgets and actions looked up by object
 * name. Each test builds its own Fixture, which seeds a technician and two orders, then opens a
 * screen and acts on it with key and mouse clicks or by calling its slots directly. The results
 * are checked in the grid model, labels and actions, in the prompts and dialogs the test kit
 * records, and in rows counted straight from the database. The Fixture must exist before screen()
 * is called, and a search has to run before the commands follow a current order.
 */
#include "DeskFixtures.h"
#include "desk/OrderListModel.h"
#include "desk/Services.h"
#include "desk/ui/uDay.h"
#include "desk/ui/uSprP.h"
#include "orders/ui/uPorNo.h"
#include "printing/Templates.h"
#include "store/Transaction.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

using namespace desk;
using testing::child;
using testing::OrderFixture;
using testing::money;
using testing::scalar;

namespace {

// Builds on OrdersDesk, which provides the database t, the kit k (clock, session, prompt and
// dialog records), services, workstation and folder.
struct Fixture : testing::OrdersDesk
{
    // Declared as a member, so it is built after the base members it reads; every screen and the
    // day page in these tests are handed this object.
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    // Order 1 is an open order for technician 7, and order 2 is ready and paid today, with 10 as
    // its fee, total and profit. Both client names contain "иван" in some case, so a name search
    // for "иван" finds both of them.
    Fixture()
    {
        testing::addTechnician(t.db(), 7, QStringLiteral("Георги Техников"));
        OrderFixture o;
        o.number = 1;
        o.client = QStringLiteral("Иван Петров");
        o.technician = 7;
        testing::addOrder(t.db(), o);
        // Resets the fixture so order 2 does not inherit order 1's client and technician.
        o = {};
        o.number = 2;
        o.client = QStringLiteral("ПЕТЪР ИВАНОВ");
        o.ready = true;
        o.readyDay = testing::kDeskToday;
        o.paid = true;
        o.paidDay = testing::kDeskToday;
        o.state = 3;
        o.fee = money("10");
        o.total = money("10");
        o.profit = money("10");
        testing::addOrder(t.db(), o);
    }

    // If the window never becomes active this only warns, so the test goes on. The caller owns the
    // returned screen, and it is destroyed when the test ends.
    std::unique_ptr<TfrmSprPor> screen()
    {
        auto s = std::make_unique<TfrmSprPor>(desk, k.kit);
        s->show();
        s->activateWindow();
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("the screen did not become active");
        return s;
    }
};

// Commands are QActions, so their enabled and visible state is read from the action rather than
// from a button.
QAction *command(QWidget &screen, const char *name) { return child<QAction>(screen, name); }

// The Return key is sent to the screen itself and not to the field, so what it runs depends on
// which widget the screen finds focused.
void pressEnterIn(QWidget &screen, QWidget *field)
{
    field->setFocus();
    QTest::keyClick(&screen, Qt::Key_Return);
}

// Counts only top-level rows, so in a grouped grid this is the number of groups.
int rowsShown(const TfrmSprPor &s)
{
    auto *grid = child<QTreeView>(s, "grid");
    return grid->model()->rowCount();
}

} // namespace

class OrderListScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is the character placed at the profit-report position of the session's rights
    // string; only '1' grants the right.
    void theProfitIsForTheClerkWhoMaySeeIt_data()
    {
        QTest::addColumn<QChar>("right");
        QTest::newRow("with the profit report") << QChar(u'1');
        QTest::newRow("without") << QChar(u'2');
    }

    void theProfitIsForTheClerkWhoMaySeeIt()
    {
        QFETCH(QChar, right);
        Fixture f;
        // position() is 1-based, hence the -1 to index into the rights string.
        f.k.session.rights[staff::position(staff::Right::ProfitReport) - 1] = right;
        const bool sees = right == u'1';
        auto s = f.screen();
        // Runs the list checked by rb3, whose totals include order 2's 10.00.
        child<QRadioButton>(*s, "rb3")->setChecked(true);
        s->BitBtn1Click();
        auto *grid = child<QTreeView>(*s, "grid");
        // Without the right, the profit column is dropped, leaving one column fewer than
        // ColumnCount.
        QCOMPARE(grid->model()->columnCount(), sees ? int(OrderListModel::ColumnCount) : int(OrderListModel::ColumnCount) - 1);
        const QString totals = child<QLabel>(*s, "lbTotals")->text();
        QVERIFY2(totals.contains(QStringLiteral("Общо: 10.00")), qPrintable(totals)); // the other totals for everyone
        QCOMPARE(totals.contains(QStringLiteral("Печалба")), sees);
    }

    // The day's page shows its figures; each opens the list behind it, and the list is
    // the one the figure counts. Coming back to the front reads the figures again.
    void theDayPageOpensTheOrdersBehindItsFigures()
    {
        Fixture f;
        // The hooks record what the page asks to open instead of opening other screens.
        QList<PresetRequest> opened;
        int cashBooks = 0;
        DayPageHooks hooks;
        hooks.orders = [&](const PresetRequest &list) { opened << list; };
        hooks.cashBook = [&] { ++cashBooks; };
        TfrmDay page(f.desk, f.k.kit, hooks);
        page.resize(1024, 600);
        page.show();
        testing::keepShot(page, "TfrmDay");
        auto *paid = child<QPushButton>(page, "bPaid");
        // The caption and count sit on two lines; the 1 is order 2, paid today.
        QCOMPARE(paid->text(), QStringLiteral("Платени днес\n1"));
        QVERIFY(child<QPushButton>(page, "bProfit")->isVisible());
        paid->setFocus();
        // Space on the focused button and the two mouse clicks each trigger a button, but bCash
        // goes to the cash-book hook, so opened ends with two requests and cashBooks with one.
        QTest::keyClick(paid, Qt::Key_Space);
        QTest::mouseClick(child<QPushButton>(page, "bWaiting"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "bCash"), Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].preset, Preset::Paid);
        QCOMPARE(opened[0].from, testing::kDeskToday);
        QCOMPARE(opened[0].until, testing::kDeskToday);
        QCOMPARE(opened[1].preset, Preset::WaitingForParts);
        QCOMPARE(cashBooks, 1);

        // Order 3 is added while the page is showing, and the count stays at 2 until the page is
        // activated again.
        OrderFixture o;
        o.number = 3;
        testing::addOrder(f.t.db(), o);
        QCOMPARE(child<QPushButton>(page, "bReceived")->text(), QStringLiteral("Приети днес\n2"));
        QWidget other; // a screen over the page, closed again
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // QTRY_COMPARE waits, because the count is re-read only after the page becomes active
        // again.
        QTRY_COMPARE(child<QPushButton>(page, "bReceived")->text(), QStringLiteral("Приети днес\n3"));

        // refresh() reads the rights again, so bProfit is hidden once the right is taken away.
        f.k.session.rights[staff::position(staff::Right::ProfitReport) - 1] = u'0';
        page.refresh();
        QVERIFY(!child<QPushButton>(page, "bProfit")->isVisible());
    }

    void enterRunsWhatTheFocusBelongsTo()
    {
        Fixture f;
        auto s = f.screen();
        auto *names = child<QComboBox>(*s, "eNames");
        names->setEditText(QStringLiteral("иван"));
        pressEnterIn(*s, names->lineEdit());
        // Both seeded clients match, and the status reports the first of the two records.
        QCOMPARE(rowsShown(*s), 2);
        QCOMPARE(child<QLabel>(*s, "lbFilter")->text(), QStringLiteral("Kлиент съдържа \"иван\""));
        QCOMPARE(child<QLabel>(*s, "lbStatus")->text(), QStringLiteral("Запис 1 от 2"));

        // The checked list runs, wherever among the lists the focus is.
        child<QRadioButton>(*s, "rb1")->setChecked(true);
        child<QToolButton>(*s, "filterToggle")->setChecked(true);
        pressEnterIn(*s, child<QRadioButton>(*s, "rb2"));
        QCOMPARE(child<QLabel>(*s, "lbFilter")->text(), QStringLiteral("Неотчетени (неизпълнени) ремонти"));
        QCOMPARE(rowsShown(*s), 1);

        // Enter elsewhere runs nothing.
        pressEnterIn(*s, child<QTreeView>(*s, "grid"));
        // Only checks that no prompt appeared; the rows from the previous search are not
        // re-checked.
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    // A long list opens with its first page: the rest is read as it scrolls, never all
    // of it at once because the search ran.
    void aLongListIsReadAsItScrolls()
    {
        Fixture f;
        // The 3 × kPageSize inserts (numbers 3 up to 3 + 3 × kPageSize − 1) are committed before
        // the screen opens. None of the seeded clients match "стоянов".
        store::Transaction t(f.t.db());
        OrderFixture o;
        o.client = QStringLiteral("Стоян Стоянов");
        for (int number = 3; number < 3 + 3 * OrderListModel::kPageSize; ++number) {
            o.number = number;
            testing::addOrder(f.t.db(), o);
        }
        t.commit();
        auto s = f.screen();
        auto *names = child<QComboBox>(*s, "eNames");
        names->setEditText(QStringLiteral("стоянов"));
        pressEnterIn(*s, names->lineEdit());
        // The status counts every match, but the grid holds fewer rows, because the model reads
        // further pages only on scrolling.
        QCOMPARE(child<QLabel>(*s, "lbStatus")->text(), QStringLiteral("Запис 1 от %1").arg(3 * OrderListModel::kPageSize));
        QVERIFY2(rowsShown(*s) < 3 * OrderListModel::kPageSize, qPrintable(QString::number(rowsShown(*s))));
    }

    void aShortCriterionIsNoCriterion()
    {
        Fixture f;
        auto s = f.screen();
        // "123" is too short to count as a criterion, so the search prompts, shows no rows and
        // leaves grid printing disabled.
        child<QLineEdit>(*s, "eSN")->setText(QStringLiteral("123"));
        s->BitBtn2Click();
        QCOMPARE(f.k.prompt.texts(), QStringList{"Не сте задали критерий за търсене!"});
        QCOMPARE(rowsShown(*s), 0);
        QVERIFY(!command(*s, "prnGrid")->isEnabled());
    }

    void nothingFoundIsSaid()
    {
        Fixture f;
        auto s = f.screen();
        child<QLineEdit>(*s, "ePorNo")->setText(QStringLiteral("77"));
        // Once a number is typed, the name field is disabled.
        QVERIFY(!child<QComboBox>(*s, "eNames")->isEnabled()); // a number is the whole search
        s->BitBtn2Click();
        QCOMPARE(f.k.prompt.texts(), QStringList{"Няма намерени данни по зададените критерии!"});
        // Annulling stays disabled because no order is current.
        QVERIFY(!command(*s, "mnCancel")->isEnabled());
    }

    // The number field takes a list typed with commas and spaces; letters stay out.
    void aListOfNumbersIsTypedAndFound()
    {
        Fixture f;
        auto s = f.screen();
        auto *number = child<QLineEdit>(*s, "ePorNo");
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("2, 1x 77"));
        // The field drops the letter and keeps the digits, commas and spaces; the filter label
        // then lists the numbers joined by ", ".
        QCOMPARE(number->text(), QStringLiteral("2, 1 77"));
        pressEnterIn(*s, number);
        QCOMPARE(rowsShown(*s), 2);
        QCOMPARE(child<QLabel>(*s, "lbFilter")->text(), QStringLiteral("Поръчки и IMEI: 2, 1, 77"));
        // Number 77 does not exist, yet no prompt is shown, because other numbers were found.
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    void theCommandsFollowTheCurrentOrder()
    {
        Fixture f;
        auto s = f.screen();
        child<QLineEdit>(*s, "eAdres")->clear();
        child<QComboBox>(*s, "eNames")->setEditText(QStringLiteral("иван"));
        s->BitBtn2Click();
        auto *grid = child<QTreeView>(*s, "grid");
        // Row 0 is order 1, which is open, so waiting-for-parts, editing and printing are allowed,
        // the card reprint is not, and the note can be edited.
        QCOMPARE(s->currentOrder()->number(), qint64(1));
        QVERIFY(command(*s, "mnWaitPart")->isEnabled());
        QVERIFY(command(*s, "btnEditPor")->isEnabled());
        QVERIFY(command(*s, "prnPor")->isEnabled());
        QVERIFY(!command(*s, "popPrnCard")->isEnabled());
        QVERIFY(!command(*s, "btnPay")->isVisible()); // its screen is not part of the program yet
        QVERIFY(!child<QPlainTextEdit>(*s, "memoNote")->isReadOnly());
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // Row 1 is order 2, which is ready and paid, so the commands flip, annulling becomes
        // allowed and the note turns read-only.
        QCOMPARE(s->currentOrder()->number(), qint64(2));
        QVERIFY(!command(*s, "mnWaitPart")->isEnabled());
        QVERIFY(!command(*s, "btnEditPor")->isEnabled());
        QVERIFY(!command(*s, "btnExport")->isEnabled());
        QVERIFY(command(*s, "popPrnCard")->isEnabled());
        QVERIFY(command(*s, "mnCancel")->isEnabled());
        QVERIFY(child<QPlainTextEdit>(*s, "memoNote")->isReadOnly());
        QCOMPARE(child<QLabel>(*s, "lbStatus")->text(), QStringLiteral("Запис 2 от 2"));

        // Grouped, the current order stays current.
        child<QComboBox>(*s, "cmbGroup")->setCurrentIndex(OrderListModel::ReadyColumn + 1);
        QCOMPARE(s->currentOrder()->number(), qint64(2));
        QCOMPARE(grid->model()->rowCount(), 2); // "Отчетена: Да (1)", "Отчетена: Не (1)"
    }

    void annullingAsksWithNoAsTheDefault()
    {
        Fixture f;
        auto s = f.screen();
        child<QLineEdit>(*s, "ePorNo")->setText(QStringLiteral("2"));
        s->BitBtn2Click();
        // Enter takes the default answer, No, so no kasa row is written. The second try answers
        // yes, writes one kasa row and annuls order 2.
        f.k.prompt.pressEnterNext(); // Enter: No
        s->mnCancelClick();
        QCOMPARE(f.k.prompt.shown().last().defaultAnswer, core::DefaultAnswer::No);
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from kasa")), qint64(0));
        f.k.prompt.answerNext(true);
        s->mnCancelClick();
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from kasa")), qint64(1));
        QCOMPARE(s->currentOrder()->order.state, orders::OrderState::Annulled);
        QVERIFY(!command(*s, "mnCancel")->isEnabled());
    }

    void waitingForPartsKeepsTheNoteAsTyped()
    {
        Fixture f;
        auto s = f.screen();
        child<QLineEdit>(*s, "ePorNo")->setText(QStringLiteral("1"));
        s->BitBtn2Click();
        child<QPlainTextEdit>(*s, "memoNote")->setPlainText(QStringLiteral("Спешно"));
        s->mnWaitPartClick();
        QCOMPARE(s->currentOrder()->order.state, orders::OrderState::WaitingForParts);
        // Whatever the user typed is kept, and a line with the clock's day and a name is appended
        // below it; the memo then shows the stored note.
        QCOMPARE(s->currentOrder()->note, QStringLiteral("Спешно\nЧака части, 13.12.2026 - Администратор"));
        QCOMPARE(child<QPlainTextEdit>(*s, "memoNote")->toPlainText(), s->currentOrder()->note);
    }

    void theListPrintsAndExportsAsShownAndReprintsACard()
    {
        Fixture f;
        // The kit records previews, page layouts and save dialogs instead of showing them.
        f.k.dialogs.pdfPath = f.folder.filePath(QStringLiteral("out.pdf"));
        auto s = f.screen();
        child<QComboBox>(*s, "eNames")->setEditText(QStringLiteral("иван"));
        s->BitBtn2Click();
        s->prnGridClick();
        QCOMPARE(f.k.dialogs.previews.size(), 1);
        QCOMPARE(f.k.dialogs.pages.last().orientation(), QPageLayout::Landscape);
        // The save dialog is cancelled, and only the proposed file name is checked.
        s->popExcelClick(); // cancelled in the dialog
        QCOMPARE(f.k.dialogs.saves.last().proposed, QStringLiteral("spr_porychki.xlsx"));
        auto *grid = child<QTreeView>(*s, "grid");
        grid->setCurrentIndex(grid->model()->index(1, 0)); // the paid order
        // Reprinting the paid order's card adds a second preview.
        s->popPrnCardClick();
        QCOMPARE(f.k.dialogs.previews.size(), 2);
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    // An air conditioner's order prints the work card of its own template.
    void anAirConditionerPrintsItsOwnCard()
    {
        Fixture f;
        QTemporaryDir templates;
        // The shipped templates are installed into a temporary folder, and the kit's printing is
        // pointed there.
        QVERIFY(printing::installMissingTemplates(QStringLiteral(SHIPPED_TEMPLATES), templates.path()).ok());
        f.k.kit.print.templatesFolder = templates.path();
        OrderFixture clima;
        clima.number = 3;
        clima.article = QStringLiteral("КЛИМАТИК");
        clima.note = QStringLiteral("Монтаж на климатик");
        testing::addOrder(f.t.db(), clima);
        auto s = f.screen();
        child<QLineEdit>(*s, "ePorNo")->setText(QStringLiteral("3"));
        s->BitBtn2Click();
        QVERIFY(command(*s, "prnPor")->isEnabled());
        s->prnPorClick();
        QVERIFY2(f.k.prompt.shown().isEmpty(), qPrintable(f.k.prompt.shown().value(0).text));
        // An order whose article is "КЛИМАТИК" prints without any prompt, under the preview title
        // "Сервизна карта 3".
        QCOMPARE(f.k.dialogs.previews, QStringList{"Сервизна карта 3"});
    }

    // Runs on a bare TestKit with no Fixture. The field keeps digits only, at most ten of them:
    // eleven nines typed leave ten.
    void theOrderNumberPromptTakesDigitsOnly()
    {
        testing::TestKit k;
        orders::TfrmPorNo dialog(k.kit);
        dialog.show();
        auto *number = child<QLineEdit>(dialog, "ePorNo");
        QTest::keyClicks(number, QStringLiteral("a1b2"));
        QCOMPARE(number->text(), QStringLiteral("12"));
        number->clear();
        // An empty number keeps the dialog open without any prompt.
        dialog.btnNumClick(); // empty: stays open
        QVERIFY(dialog.isVisible());
        QVERIFY(k.prompt.shown().isEmpty());
        QTest::keyClicks(number, QStringLiteral("99999999999"));
        QCOMPARE(number->text(), QStringLiteral("9999999999"));
        dialog.btnNumClick();
        // An unknown number prompts and leaves the dialog open; 2147483647 is accepted and
        // returned as the number.
        QCOMPARE(k.prompt.texts(), QStringList{"Няма поръчка с номер 9999999999!"});
        QVERIFY(dialog.isVisible());
        number->setText(QStringLiteral("2147483647"));
        dialog.btnNumClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.number(), std::optional<qint64>(2147483647));
    }
};

// The test is declared in this .cpp, so its moc output has to be included at the end.
VEDRINA_WIDGET_TEST_MAIN(OrderListScreenTest)

#include "tst_order_list_ui.moc"
