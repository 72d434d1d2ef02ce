/*
 * Drives the sale screen and the sales register through their widgets and checks the sale, stock,
 * serial and cash rows they leave in the database. Desk stocks articles with fixed buying and
 * selling prices. It builds sale screens whose day-rates callback never returns rates and whose
 * idle timeout can be shortened. Tests open a sale either by making an article current and
 * pressing btnSale or by passing a code to scannerCode, then record it, refuse it or let the timer
 * expire. The register test writes sales straight into sprSales and cancels them through
 * TfrmBackSale, handled by a callback registered before the dialog opens.
 */
#include "common/ui/MoneyEdit.h"
#include "stock/ui/uBackSale.h"
#include "stock/ui/uSale.h"
#include "stock/ui/uSprSales.h"
#include "StockFixture.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

using testing::child;
using testing::rows;
using testing::scalar;

namespace {

struct Desk : testing::StockDesk
{
    testing::TestKit k;

    // Creates an article of the fixture's display type and brand with the given quantity. It then
    // sets the buying price to 100000 and the selling price to 150000 in stored units, which the
    // sale window shows as 15 whole; serials are added through the levels service.
    qint64 stocked(const QString &part, qint64 amount, const QStringList &serials = {})
    {
        const qint64 id = article(part, display, nokia, amount);
        store::Query(t.db(), QStringLiteral("update parts set inPrice = 100000, salePrice = 150000 where id = :id"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        for (const QString &sn : serials)
            services.levels.addSerial(id, sn);
        return id;
    }

    // Every screen gets no day rates for any date; autoCancel is the idle time after which an open
    // sale window gives up, and the timer test shortens it.
    std::unique_ptr<stock::TsrSale> screen(std::chrono::milliseconds autoCancel = stock::TsrSale::kAutoCancel)
    {
        auto s = std::make_unique<stock::TsrSale>(
            services, k.kit, false, [](const QDate &) { return std::optional<store::DayRates>(); }, autoCancel);
        s->show();
        return s;
    }
};

// Saves a PNG of the widget into the folder named by VEDRINA_SHOTS, and does nothing when the
// variable is unset or empty.
void keepShot(QWidget &screen, const char *name)
{
    const QString folder = qEnvironmentVariable("VEDRINA_SHOTS");
    if (!folder.isEmpty())
        screen.grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Makes the article on the row with this designation current and opens its sale window.
void openSaleOf(stock::TsrSale &screen, const QString &part)
{
    // Column 2 holds the designation. The loop does not stop at a match, so with repeated names
    // the last matching row becomes current, and with no match the current row stays as it was
    // before btnSale.
    auto *grid = child<QTableView>(screen, "grdParts");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 2).data().toString() == part)
            grid->setCurrentIndex(grid->model()->index(row, 2));
    child<QPushButton>(screen, "btnSale")->click();
    QVERIFY(screen.selling());
}

} // namespace

class SaleScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sale window proposes the first serial number with the pieces fixed at 1, records
    // the sale and closes the screen; only the other number stays on the shelf.
    void aSerialisedPieceSellsAndTheScreenCloses()
    {
        Desk d;
        d.stocked(QStringLiteral("Дисплей N1"), 3);
        const qint64 id = d.stocked(QStringLiteral("Дисплей N2"), 2, {"SN-1", "SN-2"});
        d.stocked(QStringLiteral("Дисплей N0"), 0);
        auto screen = d.screen();
        QCOMPARE(child<QTableView>(*screen, "grdParts")->model()->rowCount(), 2); // in stock only
        openSaleOf(*screen, QStringLiteral("Дисплей N2"));
        keepShot(*screen, "sale");
        // The first serial is proposed. With a serial the pieces and currency fields are disabled,
        // and the price is the stored 150000 shown as 15.
        QCOMPARE(child<QComboBox>(*screen, "listSN")->currentText(), QStringLiteral("SN-1"));
        QVERIFY(!child<QSpinBox>(*screen, "eAmnt")->isEnabled());
        QVERIFY(!child<QComboBox>(*screen, "eVal")->isEnabled());
        QCOMPARE(*child<common::ui::MoneyEdit>(*screen, "ePrice")->amount(), core::Money::fromWhole(15));
        // The spy is set before the click because recording finishes the dialog within it; one
        // finished signal means the screen closed.
        QSignalSpy finished(screen.get(), &QDialog::finished);
        child<QPushButton>(*screen, "btnRec")->click();
        QCOMPARE(finished.size(), 1);
        // The sale keeps the serial in notes, with one piece at the stored price. The sold serial
        // leaves PartSN, and the article's quantity falls from 2 to 1.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select notes, amnt, Price from sprSales"), 3),
                 QStringList{QStringLiteral("SN-1|1|150000")});
        QCOMPARE(rows(d.t.db(), QStringLiteral("select SN from PartSN"), 1), QStringList{QStringLiteral("SN-2")});
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select amnt from parts where id = %1").arg(id)), 1ll);
        QVERIFY(d.k.prompt.texts().isEmpty());
    }

    // A price of the clerk's own is asked about; "No" puts the declared price back and the
    // window stays open. Too many pieces become the stock.
    void refusalsPutTheirFieldBack()
    {
        Desk d;
        d.stocked(QStringLiteral("Батерия"), 3);
        auto screen = d.screen();
        openSaleOf(*screen, QStringLiteral("Батерия"));
        auto *price = child<common::ui::MoneyEdit>(*screen, "ePrice");
        auto *pieces = child<QSpinBox>(*screen, "eAmnt");
        // 12 differs from the declared 15; the queued "No" restores 15 and keeps the sale window
        // open.
        price->setAmount(core::Money::fromWhole(12));
        d.k.prompt.answerNext(false);
        child<QPushButton>(*screen, "btnRec")->click();
        QCOMPARE(*price->amount(), core::Money::fromWhole(15));
        // 5 pieces against 3 in stock: the spin box is set back to the stock with a message, and
        // nothing is recorded.
        pieces->setValue(5);
        child<QPushButton>(*screen, "btnRec")->click();
        QCOMPARE(pieces->value(), 3);
        QCOMPARE(d.k.prompt.texts(),
                 (QStringList{QStringLiteral("Въвели сте различна цена от обявената!\nЖелаете ли да продължите?"),
                              QStringLiteral("Въвели сте по-голямо количество от наличността!")}));
        QVERIFY(screen->selling());
        // No cash row exists, so neither refusal wrote anything.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), 0ll);
        // Without the right to change prices the price cannot be typed.
        Desk other;
        // A separate desk with this rights character set to '0'; its screen is built and dropped
        // within the next statement, only to read the price field.
        other.k.session.rights[14] = u'0';
        QVERIFY(!child<common::ui::MoneyEdit>(*other.screen(), "ePrice")->isEnabled());
    }

    // A scanned code of an article in stock opens its sale window, even when the list
    // shows other articles; a code of none in stock is said.
    void theScannerOpensTheSale()
    {
        Desk d;
        d.stocked(QStringLiteral("Батерия"), 3);
        const qint64 id = d.stocked(QStringLiteral("Дисплей"), 2);
        store::Query(d.t.db(), QStringLiteral("update parts set barcode = '3800123456789' where id = :id"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        d.stocked(QStringLiteral("Капак"), 0);
        // Капак has code 111 but no stock, so scanning it shows the not-found message and opens no
        // sale.
        store::Query(d.t.db(), QStringLiteral("update parts set barcode = '111' where Part = 'Капак'")).exec();
        auto screen = d.screen();
        screen->scannerCode(QStringLiteral("111"));
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Този баркод не е намерен в наличните части!")});
        QVERIFY(!screen->selling());
        screen->scannerCode(QStringLiteral("3800123456789"));
        QVERIFY(screen->selling());
        QCOMPARE(child<QTableView>(*screen, "grdParts")->currentIndex().data().toString(), QStringLiteral("Дисплей"));
    }

    // The window left alone gives up: the screen closes with nothing written.
    void theTimerClosesTheScreen()
    {
        Desk d;
        d.stocked(QStringLiteral("Батерия"), 3);
        // Idle limit of 50 ms; the spy then waits up to 2 s for the window to finish by itself.
        auto screen = d.screen(std::chrono::milliseconds(50));
        openSaleOf(*screen, QStringLiteral("Батерия"));
        QSignalSpy finished(screen.get(), &QDialog::finished);
        QVERIFY(finished.wait(2000));
        QVERIFY(!screen->isVisible());
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), 0ll);
    }

    // The register shows the month's sales; a pasted receipt that is no number is said;
    // one of three pieces is cancelled through the dialog, and a serial number already
    // on the shelf is said after the cancellation went through.
    void theRegisterCancelsASale()
    {
        Desk d;
        // Both articles have no stock, and the sales are written directly: three pieces of the
        // plain article, and one piece of the serial article whose serial is written in lower case
        // while the shelf holds "SN-9".
        const qint64 plain = d.stocked(QStringLiteral("Батерия"), 0);
        const qint64 screenPart = d.stocked(QStringLiteral("Дисплей"), 0, {"SN-9"});
        for (const auto &[part, pieces, serial] : {std::tuple(plain, 3, QString()), std::tuple(screenPart, 1, QStringLiteral("sn-9"))})
            store::Query(d.t.db(), QStringLiteral("insert into sprSales (idPart, Data, Price, idVal, amnt, notes) "
                                                  "values (:p, '2026-12-05', 150000, 1, :n, :sn)"))
                .bind(QStringLiteral(":p"), part)
                .bind(QStringLiteral(":n"), qint64(pieces))
                .bind(QStringLiteral(":sn"), serial)
                .exec();
        stock::TsrSprSales screen(d.services, d.k.kit);
        screen.show();
        // The register is expected to open on the first day of the month holding both sales, so
        // Button1 lists the two of them.
        QCOMPARE(child<QDateEdit>(screen, "date1")->date(), QDate(2026, 12, 1));
        auto *receipt = child<QLineEdit>(screen, "eSklad");
        // A receipt number in eSklad disables the text search, and clearing it enables the search
        // again.
        receipt->insert(QStringLiteral("7"));
        QVERIFY(!child<QLineEdit>(screen, "searchStr")->isEnabled());
        receipt->clear();
        QVERIFY(child<QLineEdit>(screen, "searchStr")->isEnabled());
        auto *grid = child<QTableView>(screen, "grid");
        child<QPushButton>(screen, "Button1")->click();
        QCOMPARE(grid->model()->rowCount(), 2);
        keepShot(screen, "register");

        bool opened = false;
        // First cancellation: the dialog's cash-register choice is disabled, and one of the three
        // pieces is cancelled.
        testing::whenModalOpens<stock::TfrmBackSale>(
            [](stock::TfrmBackSale &dialog) {
                QVERIFY(!child<QComboBox>(dialog, "cmbKasa")->isEnabled());
                child<QSpinBox>(dialog, "eAmnt")->setValue(1);
                child<QPushButton>(dialog, "btnOk")->click();
            },
            &opened);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        child<QPushButton>(screen, "btnBack")->click();
        QVERIFY(opened);
        // Second cancellation accepts the dialog as filled in. Its serial differs from the shelf's
        // "SN-9" only in case and is reported as existing, yet the sale is still cancelled.
        testing::whenModalOpens<stock::TfrmBackSale>(
            [](stock::TfrmBackSale &dialog) { child<QPushButton>(dialog, "btnOk")->click(); });
        grid->setCurrentIndex(grid->model()->index(1, 0));
        child<QPushButton>(screen, "btnBack")->click();
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Такъв сериен номер съществува!")});
        // Left over: the plain sale with 3 − 1 = 2 pieces; the serial sale's row is gone.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select idPart, amnt from sprSales"), 2),
                 QStringList{QStringLiteral("%1|2").arg(plain)});
        // Each cancellation writes a cash row of -150000, the negated stored price, with the
        // sale's date in its note.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select Suma, Notes from kasa order by id"), 2),
                 (QStringList{QStringLiteral("-150000|Анулирана продажба от 05.12.2026"),
                              QStringLiteral("-150000|Анулирана продажба от 05.12.2026")}));
        // The grid reloads and shows the one remaining sale.
        QCOMPARE(grid->model()->rowCount(), 1);
    }
};

VEDRINA_WIDGET_TEST_MAIN(SaleScreenTest)

#include "tst_sale_ui.moc"
