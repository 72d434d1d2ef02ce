/*
 * Drives the worksheet screens through their widgets against the Sheet fixture's database. It
 * covers the order report screen TfrmOtchet, the part picker TfrmPorParts, the operations picker,
 * the parts-in-orders report and the shell commands that open the report. Modal dialogs are
 * answered by handlers registered with whenModalOpens before the click or command that opens them.
 * Screen wraps TfrmOtchet with a rates hook that counts how often the day's rates are asked for.
 * Results are checked on the widgets and in the stored rows the fixture reads back, and some
 * states are kept as screenshots.
 */
#include "ShellDesk.h"
#include "TestMain.h"
#include "Widgets.h"
#include "WorksheetDesk.h"
#include "common/ui/MoneyEdit.h"
#include "common/ui/OptionalDate.h"
#include "report/Grid.h"
#include "orders/ui/uOperations.h"
#include "orders/ui/uOtchPor.h"
#include "orders/ui/uPartsPor.h"
#include "orders/ui/uPorParts.h"
#include "orders/ui/uPorNo.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>

using namespace orders;
using store::Query;
using testing::child;
using testing::keepShot;
using core::Money;
using testing::lv;
using testing::ok;
using testing::Rows;
using testing::Sheet;
using testing::whenModalOpens;

namespace {

// The picker's steps once it is open: the article of `row` is chosen and each of
// `typed` tried in turn as its quantity.
void pickPart(int row, QStringList typed, bool *opened = nullptr, const char *shot = nullptr)
{
    // The handler selects column 2 of the row, confirms it with Button1 and requires the amount
    // frame to show. Each typed text is entered only while the amount field is enabled, so for a
    // serialised article the text is skipped and btnRec records the chosen serial.
    whenModalOpens<TfrmPorParts>(
        [row, typed, shot](TfrmPorParts &picker) {
            auto *grid = child<QTableView>(picker, "gridParts");
            grid->setCurrentIndex(grid->model()->index(row, 2));
            child<QPushButton>(picker, "Button1")->click();
            QVERIFY(child<QFrame>(picker, "pAmnt")->isVisible());
            if (shot)
                keepShot(picker, shot);
            for (const QString &text : typed) {
                auto *amount = child<QLineEdit>(picker, "eAmnt");
                if (amount->isEnabled())
                    amount->setText(text);
                child<QPushButton>(picker, "btnRec")->click();
            }
            // A picker still open after the typed amounts is rejected, so that the modal call
            // returns.
            if (picker.isVisible())
                picker.reject(), picker.reject();
        },
        opened);
}


// The operations picker's steps once it is open: the operation of `row` under the first
// node is chosen with a double click.
void pickOperation(int row)
{
    // Selects the first node of the tree, then clicks and double-clicks the centre of the row's
    // column 1 cell, and the double click takes the operation.
    whenModalOpens<TfrmWorkOp>([row](TfrmWorkOp &picker) {
        auto *tree = child<QTreeView>(picker, "DBTreeList");
        tree->setCurrentIndex(tree->model()->index(0, 0));
        auto *grid = child<QTableView>(picker, "gridOp");
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        // A picker still open is rejected, so that the caller's click returns.
        if (picker.isVisible())
            picker.reject();
    });
}

// Owns a TfrmOtchet for one order and mode; its ratesOfDay hook counts each call and answers with
// the fixture's rates or with none.
struct Screen
{
    Sheet &s;
    // The number of times the screen has asked for the day's rates.
    int ratesAsked = 0;
    // Left empty when giveRates is false, so every request for rates gets no answer.
    std::optional<store::DayRates> rates;
    std::unique_ptr<TfrmOtchet> screen;

    Screen(Sheet &sheet, qint64 number, SheetMode mode, bool giveRates = true)
        : s(sheet)
    {
        if (giveRates)
            rates = s.context(number).rates;
        ReportHooks hooks;
        // The hook captures this, so a Screen must stay where it was built for as long as the
        // screen can call the hook.
        hooks.ratesOfDay = [this] {
            ++ratesAsked;
            return rates;
        };
        screen = std::make_unique<TfrmOtchet>(s.services, s.k.kit, number, mode, std::move(hooks));
    }
    // Lets a test write w->member and *w for the screen itself.
    TfrmOtchet &operator*() { return *screen; }
    TfrmOtchet *operator->() { return screen.get(); }
};

} // namespace

class WorksheetScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In parts mode only the parts panel works, and nothing asks for rates until a board is added.
    void partsAreIssuedAndReturnedFromTheScreen()
    {
        Sheet s;
        const qint64 n = s.receive();
        Screen w(s, n, SheetMode::Parts);
        QVERIFY(w->prepare());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Изписване на резервни части към поръчка"));
        QVERIFY(!child<QPushButton>(*w, "btnReady")->isVisible());
        QVERIFY(!child<QPushButton>(*w, "btnPay")->isVisible());
        QVERIFY(!child<QGroupBox>(*w, "pnWork")->isEnabled());
        QVERIFY(child<QGroupBox>(*w, "pnParts")->isEnabled());
        QCOMPARE(w.ratesAsked, 0); // nothing of the order is kept in another currency
        keepShot(*w, "otchet-parts");

        // Too many pieces are refused and typed again; two go in.
        bool opened = false;
        // 9 is more than the 5 screws in stock and is refused with a message; 2 is then accepted.
        pickPart(0, {QStringLiteral("9"), QStringLiteral("2")}, &opened, "porparts-amount");
        child<QPushButton>(*w, "btnAddPart")->click();
        QVERIFY(opened);
        QCOMPARE(s.k.prompt.texts(), QStringList{QStringLiteral("Не може да въведете по-голямо количество от наличното!")});
        QCOMPARE(s.partLines(), (Rows{QStringLiteral("%1|%2|2|250000").arg(n).arg(s.screw)}));
        auto *parts = child<QTableWidget>(*w, "porParts");
        QCOMPARE(parts->rowCount(), 1);
        // Two screws at 25.00 make 50.00.
        QCOMPARE(child<common::ui::MoneyEdit>(*w, "eParts")->amount(), std::optional(lv("50")));
        QVERIFY(w->isEnabled());

        // A numbered board: its serial, one piece, and the day's rates asked for once.
        pickPart(1, {QString()});
        child<QPushButton>(*w, "btnAddPart")->click();
        QCOMPARE(w.ratesAsked, 1);
        // B-1 went to the order, which leaves B-2 in stock.
        QCOMPARE(s.serials(), (Rows{QStringLiteral("%1|B-2").arg(s.board)}));
        QCOMPARE(parts->rowCount(), 2);

        // Row 0 is the screw line, and deleting it returns the two screws.
        parts->selectRow(0);
        child<QPushButton>(*w, "btnDelPart")->click();
        QCOMPARE(parts->rowCount(), 1);
        QCOMPARE(s.stock(), (Rows{QStringLiteral("%1|5").arg(s.screw), QStringLiteral("%1|1").arg(s.board)}));
        // Only the board remains: parts of 117.35, with B-1 in the last field.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|117.35|0.00|117.35|0||B-1"));
    }

    // The board, row 1 of two articles, opens the serial list at B-1 with the amount locked; when
    // that serial is gone before recording, the picker refuses and chooses nothing.
    void aSerialisedArticleOffersItsSerialsAndOnePiece()
    {
        Sheet s;
        const qint64 n = s.receive();
        Q_UNUSED(n);
        TfrmPorParts picker(s.services, s.k.kit, TfrmPorParts::kAddingCaption);
        picker.show();
        auto *grid = child<QTableView>(picker, "gridParts");
        QCOMPARE(grid->model()->rowCount(), 2);
        grid->setCurrentIndex(grid->model()->index(1, 2));
        child<QPushButton>(picker, "Button1")->click();
        auto *serials = child<QComboBox>(picker, "listSN");
        QVERIFY(serials->isEnabled());
        QCOMPARE(serials->currentText(), QStringLiteral("B-1"));
        QVERIFY(!child<QLineEdit>(picker, "eAmnt")->isEnabled());
        // The piece is sold meanwhile at another workstation.
        Query(s.t.db(), QStringLiteral("delete from PartSN where SN = 'B-1'")).exec();
        child<QPushButton>(picker, "btnRec")->click();
        QCOMPARE(s.k.prompt.texts(), QStringList{QStringLiteral("Артикулът не е намерен в наличността!")});
        QVERIFY(!picker.chosen());
        QVERIFY(!child<QFrame>(picker, "pAmnt")->isVisible());
    }

    // Once the board has a brand, the cleaning picker opens with one row; a search then sets the
    // list: *а* matches one article and * matches both.
    void theCleaningListShowsTheBrandsPartsUntilASearch()
    {
        Sheet s;
        Query(s.t.db(), QStringLiteral("insert into partMarka (Marka) values ('SONY ERICSSON')")).exec();
        Query(s.t.db(), QStringLiteral("update parts set idMarka = (select max(id) from partMarka) where id = :id"))
            .bind(QStringLiteral(":id"), s.board)
            .exec();
        TfrmPorParts picker(s.services, s.k.kit, TfrmPorParts::kCleaningCaption);
        auto *grid = child<QTableView>(picker, "gridParts");
        QCOMPARE(grid->model()->rowCount(), 1);
        child<QPushButton>(picker, "mnSearch")->click();
        child<QLineEdit>(picker, "searchStr")->setText(QStringLiteral("*а*"));
        child<QPushButton>(picker, "btnSpr")->click();
        QCOMPARE(grid->model()->rowCount(), 1); // "Платка 3310"
        child<QLineEdit>(picker, "searchStr")->setText(QStringLiteral("*"));
        child<QPushButton>(picker, "btnSpr")->click();
        QCOMPARE(grid->model()->rowCount(), 2);
        // Row 0 of the full list is the screw, which becomes the choice.
        grid->setCurrentIndex(grid->model()->index(0, 2));
        child<QPushButton>(picker, "Button1")->click();
        QVERIFY(picker.chosen());
        QCOMPARE(picker.chosen()->article.id, s.screw);
    }

    // A guarantor order with the display work, shown in report mode.
    void theReportPricesTheOrderForTheChosenWarranty()
    {
        Sheet s;
        s.settings.setNum(QStringLiteral("Taksa"), lv("10"));
        const qint64 n = s.receive(WarrantyType::Guarantor);
        (void)ok(s.services.worksheet.addWork(s.context(n), {s.display, {}, {}, {}}));
        Screen w(s, n, SheetMode::Report);
        QVERIFY(w->prepare());
        w->show();
        // The screen must fit within 1024 by 600.
        QVERIFY(w->minimumSizeHint().height() <= 600 && w->minimumSizeHint().width() <= 1024);
        QCOMPARE(w->windowTitle(), QStringLiteral("Отчет на поръчка"));
        auto *technicians = child<QComboBox>(*w, "cmbClerks");
        QCOMPARE(technicians->currentText(), QStringLiteral("Петър"));
        auto *warranty = child<QComboBox>(*w, "cmbWar");
        QCOMPARE(warranty->currentText(), QStringLiteral("Гаранция към Гарант"));
        QCOMPARE(child<QComboBox>(*w, "cmbState")->count(), 5);
        // The client labour shown is the guarantor's 25.50.
        QCOMPARE(child<common::ui::MoneyEdit>(*w, "eTrudClient")->amount(), std::optional(lv("25.50")));
        keepShot(*w, "otchet-report");

        // Index 0 drops the warranty and stores client prices at once: a fee of 10 plus labour of
        // 40 makes 50.
        warranty->setCurrentIndex(0);
        QCOMPARE(s.sums(n), QStringLiteral("10.00|0.00|40.00|50.00|0||"));
        auto *fee = child<QLineEdit>(*w, "eTaksa");
        QVERIFY(fee->isEnabled());
        fee->setFocus();
        fee->selectAll();
        // A comma is accepted as the decimal sign: 40.00 + 12.50 = 52.50.
        QTest::keyClicks(fee, QStringLiteral("12,50"));
        QCOMPARE(child<common::ui::MoneyEdit>(*w, "eSuma")->amount(), std::optional(lv("52.50")));
        // Leaving with the guarantor's warranty given up is asked about first.
        s.k.prompt.answerNext(false);
        w->reject();
        // The question was answered no, so the screen stays open.
        QVERIFY(w->isVisible());
        QCOMPARE(s.k.prompt.shown().last().text,
                 QStringLiteral("Отказали сте гаранция на поръчката!\nЖелаете ли да продължите?"));
    }

    // With a board on the order, the report asks for rates exactly once; none are given, so
    // prepare fails and writes nothing.
    void refusedRatesOpenNothing()
    {
        Sheet s;
        const qint64 n = s.receive();
        (void)ok(s.services.worksheet.issuePart(s.context(n), s.board, 1, QStringLiteral("B-1")));
        const Rows before = s.everything();
        Screen w(s, n, SheetMode::Report, false);
        QVERIFY(!w->prepare());
        QCOMPARE(w.ratesAsked, 1);
        QCOMPARE(s.everything(), before);
    }

    // Export does nothing before a search. After the search, the unfinished-orders list holds the
    // screw line worth 2 × 25.00 = 50.00 and saves to a non-empty xlsx file.
    void theReportOfPartsInOrdersListsPrintsAndExports()
    {
        Sheet s;
        const qint64 n = s.receive();
        (void)ok(s.services.worksheet.issuePart(s.context(n), s.screw, 2));
        TsrPartsPor report(s.services, s.k.kit);
        report.show();
        child<QPushButton>(report, "TBItem1")->click(); // nothing to export yet
        QVERIFY(s.k.dialogs.saves.isEmpty());
        child<QPushButton>(report, "btnSpr")->click();
        QCOMPARE(report.windowTitle(), QStringLiteral("Вложени части в неизпълнени поръчки"));
        auto *grid = child<QTableView>(report, "grid");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, PartsInOrdersModel::SumColumn).data(report::ValueRole).value<Money>(), lv("50"));
        keepShot(report, "partspor");
        s.k.dialogs.saveAnswer = s.folder.filePath(QStringLiteral("PartsInPor.xlsx"));
        child<QPushButton>(report, "TBItem1")->click();
        QCOMPARE(s.k.dialogs.saves.size(), 1);
        QVERIFY(QFileInfo(s.k.dialogs.saveAnswer).size() > 0);

        // Switching to finished orders, a date five days ahead is clamped to today.
        child<QRadioButton>(report, "rb2")->setChecked(true);
        auto *to = child<common::ui::OptionalDate>(report, "date2");
        to->setDay(s.k.clock.today().addDays(5)); // no later than today
        QCOMPARE(to->day(), s.k.clock.today());
        child<QPushButton>(report, "btnSpr")->click();
        QCOMPARE(report.windowTitle(), QStringLiteral("Вложени части в готови поръчки за периода до 13.12.2026"));
        // The order is not ready, so no finished order is listed, and no prompt appears.
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(s.k.prompt.shown().isEmpty());
    }

    // Runs the report command as a user would: the number dialog, then the worksheet with two
    // operations, a board, three screws that are removed again, and a close.
    void aTechnicianReportsAnOrderThroughTheCommand()
    {
        Sheet s;
        s.settings.setNum(QStringLiteral("Taksa"), lv("10"));
        const qint64 n = s.receive();
        // The fixture's rates are stored for today before the board is added on the screen.
        Query(s.t.db(), QStringLiteral("insert into valcourse (Data, USD, EUR) values (:day, :usd, :eur)"))
            .bind(QStringLiteral(":day"), s.k.clock.today())
            .bind(QStringLiteral(":usd"), s.context(n).rates.usd)
            .bind(QStringLiteral(":eur"), s.context(n).rates.eur)
            .exec();
        testing::ShellDesk program(s);
        bool reported = false;
        // The handlers nest: the worksheet's handler is registered inside the number dialog's
        // handler, before btnNum opens the worksheet.
        whenModalOpens<TfrmPorNo>([&](TfrmPorNo &dialog) {
            whenModalOpens<TfrmOtchet>(
                [&](TfrmOtchet &w) {
                    pickOperation(0);
                    child<QPushButton>(w, "addWorkOp")->click();
                    pickOperation(1);
                    child<QPushButton>(w, "addWorkOp")->click();
                    pickPart(1, {QString()}); // the board, its first serial
                    child<QPushButton>(w, "btnAddPart")->click();
                    pickPart(0, {QStringLiteral("3")});
                    child<QPushButton>(w, "btnAddPart")->click();
                    auto *parts = child<QTableWidget>(w, "porParts");
                    // Row 1 is the screw line, and deleting it returns the three screws.
                    parts->selectRow(1);
                    child<QPushButton>(w, "btnDelPart")->click();
                    w.reject();
                },
                &reported);
            child<QLineEdit>(dialog, "ePorNo")->setText(QString::number(n));
            child<QPushButton>(dialog, "btnNum")->click();
        });
        QVERIFY(program.map.run(QStringLiteral("bOtClick")));
        QVERIFY(reported);
        // The pays are 30 % of 40.00 and of 20.00, which gives 12.00 and 6.00.
        QCOMPARE(s.workLines(), (Rows{QStringLiteral("%1|код: D1 - Смяна дисплей|400000|120000|D1").arg(s.display),
                                      QStringLiteral("%1|Смяна корпус|200000|60000|").arg(s.casing)}));
        QCOMPARE(s.stock(), (Rows{QStringLiteral("%1|5").arg(s.screw), QStringLiteral("%1|1").arg(s.board)}));
        QCOMPARE(s.serials(), (Rows{QStringLiteral("%1|B-2").arg(s.board)}));
        const QString moved = QStringLiteral("%1|1|%2|%3|2026-12-13|%4");
        // The board leaves with its serial; the screws leave, then come back as +3.
        QCOMPARE(s.moves(), (Rows{moved.arg(s.board).arg(-1).arg("B-1").arg(n), moved.arg(s.screw).arg(-3).arg("").arg(n),
                                  moved.arg(s.screw).arg(3).arg("").arg(n)}));
        QCOMPARE(s.replaced(), (Rows{QStringLiteral("%1|351234567890123|B-1|Платка;  Платка 3310|%2").arg(n).arg(s.board)}));
        QCOMPARE(s.partLines(), (Rows{QStringLiteral("%1|%2|1|1173500").arg(n).arg(s.board)}));
        // 117.35 + 60.00 labour + 10.00 fee
        QCOMPARE(s.sums(n), QStringLiteral("10.00|117.35|60.00|187.35|0||B-1"));
    }

    // The commands check the order first. A missing number, an order already reported and a
    // register with no active technicians are each refused with a message, and without the right
    // the command does not run.
    void theCommandsCheckTheOrderFirst()
    {
        Sheet s;
        const qint64 n = s.receive();
        testing::ShellDesk program(s);
        // Runs a handler by name, answers the number dialog with the given number and closes at
        // once any worksheet it opens.
        const auto runFor = [&](const char *handler, qint64 number, bool *screenOpened) {
            whenModalOpens<TfrmPorNo>([number, screenOpened](TfrmPorNo &dialog) {
                whenModalOpens<TfrmOtchet>([](TfrmOtchet &screen) { screen.reject(); }, screenOpened);
                child<QLineEdit>(dialog, "ePorNo")->setText(QString::number(number));
                child<QPushButton>(dialog, "btnNum")->click();
            });
            QVERIFY(program.map.run(QString::fromLatin1(handler)));
        };
        bool opened = false;
        runFor("bPPorClick", n, &opened);
        QVERIFY(opened);
        runFor("bOtClick", n + 1, &opened);
        QCOMPARE(s.k.prompt.texts().last(), QStringLiteral("Няма поръчка с номер %1!").arg(n + 1));
        Query(s.t.db(), QStringLiteral("update porychka set ready = :y")).bind(QStringLiteral(":y"), true).exec();
        runFor("bOtClick", n, &opened);
        QCOMPARE(s.k.prompt.texts().last(), QStringLiteral("Поръчка  №%1 вече е отчетена!").arg(n));
        Query(s.t.db(), QStringLiteral("update porychka set ready = :n")).bind(QStringLiteral(":n"), false).exec();
        Query(s.t.db(), QStringLiteral("update clerks set Active = :n")).bind(QStringLiteral(":n"), false).exec();
        s.k.session.rights[4] = u'0'; // the staff register is not his to open
        runFor("bOtClick", n, &opened);
        QCOMPARE(s.k.prompt.texts().last(),
                 QStringLiteral("Няма въведени сервизни техници!\nЗа да отчетете поръчка, трябва да сте ги въвели!"));
        // Without the right nothing happens.
        s.k.session.rights[17] = u'0';
        QVERIFY(!program.map.run(QStringLiteral("bOtClick")));
    }
};

VEDRINA_WIDGET_TEST_MAIN(WorksheetScreenTest)

#include "tst_worksheet_ui.moc"
