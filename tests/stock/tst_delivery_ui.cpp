/*
 * Drives the stock delivery screens end to end, as a user would, and checks both what the screens
 * say and what lands in the database. Each test builds a Desk, which is a stock fixture with a
 * test kit and one recorded supplier. It then shows a screen, fills in its named child widgets and
 * presses its buttons. Modal dialogs are handled by registering a handler before the click that
 * opens them. Prompts are read back from, or answered in advance through, the kit's prompt
 * recorder.
 */
#include "stock/PartListModel.h"
#include "stock/ui/uBackDlvr.h"
#include "stock/ui/uDost.h"
#include "stock/ui/uDostData.h"
#include "stock/ui/uDostParts.h"
#include "stock/ui/uSN.h"
#include "stock/ui/uSprDost.h"
#include "store/Postings.h"
#include "StockFixture.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

using core::Money;
using testing::child;
using testing::ok;
using testing::rows;
using testing::scalar;

namespace {

// A fixed day, so the window title and the report's default start date can be compared exactly.
const QDate kToday(2026, 12, 13);

// Each test gets its own fixture, so no data carries over between tests.
struct Desk : testing::StockDesk
{
    testing::TestKit k;
    // Recorded when the Desk is built; ok() unwraps the result, so later code can use the
    // supplier's id directly.
    stock::Supplier supplier = ok(services.suppliers.record({0, QStringLiteral("Доставчик"), {}, false}));
};

using testing::keepShot;

// Fails the test, naming the button, if it is disabled, instead of letting a click on a disabled
// button silently do nothing. QVERIFY2 returns from this helper only, so the caller runs on after
// a failure.
void click(const QWidget &screen, const char *name)
{
    QPushButton *b = child<QPushButton>(screen, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Scans the whole part column and selects every match in turn, so if names repeat, the last one
// wins. If nothing matches, the current row stays as it was.
void chooseArticle(stock::TsrDostParts &screen, const QString &part)
{
    auto *grid = child<QTableView>(screen, "grdParts");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, stock::PartListModel::PartColumn).data().toString() == part)
            grid->setCurrentIndex(grid->model()->index(row, stock::PartListModel::PartColumn));
}

// Adds the article through the line dialog, typing its serial numbers in their window.
void addLine(stock::TsrDostParts &screen, const QString &part, const QString &price, int count,
             const QStringList &serials = {})
{
    // The handler must be registered before btnAdd is clicked, because the line dialog is modal
    // and the click does not return until the dialog closes.
    chooseArticle(screen, part);
    bool opened = false;
    testing::whenModalOpens<stock::TsrDostData>(
        [&](stock::TsrDostData &line) {
            child<QSpinBox>(line, "eCount")->setValue(count);
            child<QLineEdit>(line, "eInPrice")->setText(price);
            child<QLineEdit>(line, "eOutPrice")->setText(QStringLiteral("100"));
            child<QLineEdit>(line, "eSalePrice")->setText(QStringLiteral("120"));
            // The serial window is handled the same way, with its own handler set up before
            // btnAddSN opens it.
            if (!serials.isEmpty()) {
                testing::whenModalOpens<stock::TfrmSN>([&](stock::TfrmSN &window) {
                    for (const QString &sn : serials) {
                        child<QLineEdit>(window, "eSN")->setText(sn);
                        child<QPushButton>(window, "btnAdd")->click();
                    }
                    keepShot(window, "delivery_serials");
                    child<QPushButton>(window, "btnOk")->click();
                });
                // Serials are entered before BitBtn1 confirms the line, so they become part of
                // that line.
                child<QPushButton>(line, "btnAddSN")->click();
            }
            keepShot(line, "delivery_line");
            child<QPushButton>(line, "BitBtn1")->click();
        },
        &opened);
    click(screen, "btnAdd");
    QVERIFY(opened);
}

} // namespace

// Each private slot is one QtTest case that runs against a fresh Desk.
class DeliveryScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On credit: three lines, one of them serialised; a repeated serial number is refused
    // in its window; then one serialised piece goes back against the account.
    void aDeliveryOnCreditAndAReturn()
    {
        Desk d;
        d.article(QStringLiteral("Батерия BL-5C"), d.battery, d.nokia);
        d.article(QStringLiteral("Дисплей 6310"), d.display, d.nokia);
        d.article(QStringLiteral("Дисплей A50"), d.display, d.samsung);
        // Opens a delivery from the Desk supplier dated kToday and hands it to the screen, which
        // then works in delivery mode.
        auto delivery = d.services.startDelivery({false, true, true}, d.supplier, kToday, std::nullopt);
        stock::TsrDostParts screen(d.services, d.k.kit, std::move(delivery), {});
        screen.resize(1024, 600);
        screen.show();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Доставка от Доставчик на 13.12.2026"));
        addLine(screen, QStringLiteral("Батерия BL-5C"), QStringLiteral("4,50"), 10);
        child<QPushButton>(screen, "tbNom")->click();
        // sn-1 differs from SN-1 only in case and is refused with the prompt checked below. Only
        // SN-1 and SN-2 are kept, so the stored amount is 2 even though the count was set to 5.
        addLine(screen, QStringLiteral("Дисплей 6310"), QStringLiteral("30"), 5,
                {QStringLiteral("SN-1"), QStringLiteral("sn-1"), QStringLiteral("SN-2")});
        child<QPushButton>(screen, "tbNom")->click();
        addLine(screen, QStringLiteral("Дисплей A50"), QStringLiteral("55"), 1);
        QCOMPARE(d.k.prompt.texts(),
                 QStringList{QStringLiteral("Невалиден сериен номер!\nвече е въведен в таблицата или не сте въвели нищо в полето!")});
        // Added again: said, and nothing changes.
        child<QPushButton>(screen, "tbNom")->click();
        // Choosing an article that already has a line is refused with a prompt, and the grid keeps
        // its three rows.
        chooseArticle(screen, QStringLiteral("Батерия BL-5C"));
        click(screen, "btnAdd");
        QCOMPARE(d.k.prompt.texts().last(), QStringLiteral("Тази част вече е въведена в описа на доставката!"));
        QCOMPARE(child<QTableWidget>(screen, "grdDost")->rowCount(), 3);
        keepShot(screen, "delivery_catalogue");
        child<QPushButton>(screen, "btnHide")->click();
        keepShot(screen, "delivery_list");

        // Both answers are queued before btnRec, because its prompts are modal and come up during
        // the click. answersLeft confirms that both were used.
        d.k.prompt.answerNext(true);  // close the delivery
        d.k.prompt.answerNext(false); // not paid now
        click(screen, "btnRec");
        QVERIFY(!screen.isVisible());
        QVERIFY(!d.k.prompt.answersLeft());
        auto &db = d.t.db();
        // Prices are stored at four decimal places, so 4,50 becomes 45000 and 30 becomes 300000.
        QCOMPARE(rows(db, QStringLiteral("select amnt, inPrice from parts order by id"), 2),
                 (QStringList{QStringLiteral("10|45000"), QStringLiteral("2|300000"), QStringLiteral("1|550000")}));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from sprDost")), qint64(4));
        QCOMPARE(rows(db, QStringLiteral("select SN from PartSN order by id"), 1),
                 (QStringList{QStringLiteral("SN-1"), QStringLiteral("SN-2")}));
        // Credit owed to the supplier is 10 × 4,50 + 2 × 30 + 1 × 55 = 45 + 60 + 55 = 160.
        QCOMPARE(store::supplierBalance(db, d.supplier.id, store::Currency::Leva), *Money::parse(u"160"));

        // The stock view: the return of one serialised piece against the account.
        stock::TsrDostParts view(d.services, d.k.kit, std::nullopt, {});
        view.show();
        QCOMPARE(view.windowTitle(), QStringLiteral("Справка наличност резервни части"));
        QVERIFY(child<QPushButton>(view, "mnNal")->isChecked());
        QVERIFY(!child<QTableWidget>(view, "grdDost")->isVisibleTo(&view));
        chooseArticle(view, QStringLiteral("Дисплей 6310"));
        bool opened = false;
        testing::whenModalOpens<stock::TfrmBackDlvr>(
            [](stock::TfrmBackDlvr &back) {
                QCOMPARE(child<QLineEdit>(back, "eLastPrice")->text(), QStringLiteral("30.00"));
                // For a serialised article the amount is not editable; the piece is picked by its
                // serial number.
                QVERIFY(!child<QSpinBox>(back, "eAmnt")->isEnabled());
                child<QComboBox>(back, "cmbSN")->setCurrentText(QStringLiteral("SN-2"));
                keepShot(back, "delivery_return");
                child<QPushButton>(back, "btnRec")->click();
            },
            &opened);
        click(view, "mnBack");
        QVERIFY(opened);
        QCOMPARE(rows(db, QStringLiteral("select SN from PartSN"), 1), QStringList{QStringLiteral("SN-1")});
        QCOMPARE(rows(db, QStringLiteral("select amnt from parts order by id"), 1),
                 (QStringList{QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("1")}));
        // Returning SN-2 at its last price of 30 lowers the balance from 160 to 130 and the
        // display's amount from 2 to 1.
        QCOMPARE(store::supplierBalance(db, d.supplier.id, store::Currency::Leva), *Money::parse(u"130"));
    }

    // The stock view: purchase prices only with their right, in the list as in the
    // history; a price change writes the editors' values.
    void theStockViewShowsCostsOnlyToThoseAllowed()
    {
        Desk d;
        const qint64 id = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        // One recorded delivery of 3 pieces gives the history grid its single row.
        auto delivery = d.services.startDelivery({false, false, true}, d.supplier, kToday, std::nullopt);
        ok(delivery.putLine({id, Money::parse(u"2"), store::Currency::Leva, Money::parse(u"5"), Money::parse(u"6"),
                             store::Currency::Leva, 3, {}}));
        QVERIFY(delivery.record(false, kToday, QTime(9, 0), 1));
        // The same checks run twice, once with every right set and once with right 30 cleared,
        // each on a freshly built view.
        for (const bool allowed : {true, false}) {
            d.k.session.rights = QString(42, u'1');
            if (!allowed)
                d.k.session.rights[30] = u'0'; // purchase prices and supplier accounts
            stock::TsrDostParts view(d.services, d.k.kit, std::nullopt, {});
            view.show();
            auto *grid = child<QTableView>(view, "grdParts");
            QCOMPARE(grid->isColumnHidden(stock::PartListModel::InPriceColumn), !allowed);
            click(view, "N8");
            auto *history = view.findChild<QTableWidget *>(QStringLiteral("grdHistory"));
            QVERIFY(history);
            QCOMPARE(history->rowCount(), 1);
            // Column 2 of the history holds the purchase price and follows the same right as the
            // list's price column.
            QCOMPARE(history->isColumnHidden(2), !allowed);
            // After N8 has shown the history it is disabled, so a second click is not possible.
            QVERIFY(!child<QPushButton>(view, "N8")->isEnabled());
        }
        stock::TsrDostParts view(d.services, d.k.kit, std::nullopt, {});
        view.show();
        click(view, "mnChPrice");
        click(view, "btnEditPrice");
        child<QLineEdit>(view, "eSalePrice")->setText(QStringLiteral("7,50"));
        // An amount of 0 is refused with the prompt below, and nothing is written.
        child<QSpinBox>(view, "eAmnt")->setValue(0);
        click(view, "btnRecChanges");
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Грешно въведени данни!")});
        child<QSpinBox>(view, "eAmnt")->setValue(2);
        click(view, "btnRecChanges");
        // The amount becomes 2 and the sale price 7,50, stored as 75000. The out price keeps the 5
        // from the delivery line, stored as 50000.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select amnt, outPrice, salePrice from parts"), 3),
                 QStringList{QStringLiteral("2|50000|75000")});
    }

    // The line dialog refuses a delivery price equal to the sale price, focusing it.
    void theLineDialogRefusesAndKeepsWhatWasTyped()
    {
        Desk d;
        const qint64 id = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        auto delivery = d.services.startDelivery({false, false, true}, d.supplier, kToday, std::nullopt);
        // The dialog is built directly on a line proposed for the article, without going through
        // the parts screen.
        stock::TsrDostData line(d.services, delivery, ok(delivery.propose(id)), d.k.kit);
        line.show();
        QVERIFY(!child<QPushButton>(line, "btnAddSN")->isVisibleTo(&line));
        QVERIFY(!child<QComboBox>(line, "eInpVal")->isEnabled());
        child<QLineEdit>(line, "eInPrice")->setText(QStringLiteral("10"));
        child<QLineEdit>(line, "eOutPrice")->setText(QStringLiteral("12"));
        child<QLineEdit>(line, "eSalePrice")->setText(QStringLiteral("10"));
        // A delivery price of 10 against a sale price of 10 is refused, so equality counts as an
        // error, not only a higher price.
        click(line, "BitBtn1");
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Грешно въведени данни - доставната цена е по-голяма или "
                                                                "равна на продажната или цената в поръчка!")});
        QCOMPARE(line.focusWidget(), child<QLineEdit>(line, "eInPrice"));
        // The refused line adds nothing to the delivery.
        QVERIFY(delivery.isEmpty());
        child<QLineEdit>(line, "eNad")->setText(QStringLiteral("50"));
        // A 50 percent markup on the delivery price of 10 gives 10 × 1,5 = 15,00, with a decimal
        // comma.
        click(line, "btnCalc1");
        QCOMPARE(child<QLineEdit>(line, "eSalePrice")->text(), QStringLiteral("15,00"));
        click(line, "BitBtn1");
        QCOMPARE(delivery.lines().size(), 1);
    }

    // A new supplier, a repeated one refused, and the report of the delivery log.
    void theRegisterAndTheReport()
    {
        Desk d;
        stock::TsrDost suppliers(d.services, d.k.kit);
        suppliers.show();
        click(suppliers, "btnNew");
        // It differs from the Desk supplier only in its first letter's case, and is still refused
        // as a repeat.
        child<QLineEdit>(suppliers, "eName")->setText(QStringLiteral("доставчик"));
        click(suppliers, "btnRec");
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Такъв доставчик вече е въведен!")});
        child<QLineEdit>(suppliers, "eName")->setText(QStringLiteral("Гарант ООД"));
        child<QCheckBox>(suppliers, "chkGarant")->setChecked(true);
        click(suppliers, "btnRec");
        // A successful save leaves editing mode.
        QVERIFY(!suppliers.editing());
        QCOMPARE(rows(d.t.db(), QStringLiteral("select Name from delivers where Garant = true"), 1),
                 QStringList{QStringLiteral("Гарант ООД")});

        const qint64 id = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        auto delivery = d.services.startDelivery({false, false, true}, d.supplier, kToday, std::nullopt);
        ok(delivery.putLine({id, Money::parse(u"2"), store::Currency::Leva, Money::parse(u"5"), Money::parse(u"6"),
                             store::Currency::Leva, 3, {}}));
        QVERIFY(delivery.record(false, kToday, QTime(9, 0), 1));
        stock::TsrSprDost report(d.services, d.k.kit, true);
        report.show();
        // The report's start date defaults to the first day of kToday's month.
        QCOMPARE(child<QDateEdit>(report, "date1")->date(), QDate(2026, 12, 1));
        child<QLineEdit>(report, "searchStr")->setText(QStringLiteral("ба"));
        click(report, "btnSpr");
        // A two-letter search is refused with a prompt, and the grid keeps the one delivery row it
        // already shows.
        QCOMPARE(d.k.prompt.texts().last(), QStringLiteral("Въведете поне 3 символа за търсене!"));
        QCOMPARE(child<QTableView>(report, "grid")->model()->rowCount(), 1);
        child<QLineEdit>(report, "searchStr")->setText(QStringLiteral("xyz"));
        click(report, "btnSpr");
        // A search with no match empties the grid.
        QCOMPARE(child<QTableView>(report, "grid")->model()->rowCount(), 0);
    }
};

// Supplies the program entry point that runs this test class.
VEDRINA_WIDGET_TEST_MAIN(DeliveryScreensTest)

#include "tst_delivery_ui.moc"
