/*
 * Drives the package-sale screens through their widgets: it registers a client firm, adds lines in
 * the sale window, leaves and reopens it, records the sale on credit through the closing dialog,
 * and checks the stored rows and the printed preview. Desk stocks two articles at one cost and
 * price and builds the sale window for a given firm. The free addLine helper picks a grid row by
 * designation, opens the line editor, checks the offered price and confirms it. A last test checks
 * that the firm chooser filters by the first letters.
 */
#include "common/ui/MoneyEdit.h"
#include "stock/ui/uIzbFirm.h"
#include "stock/ui/uPackSale.h"
#include "stock/ui/uPeople.h"
#include "StockFixture.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using testing::child;
using testing::rows;
using testing::scalar;

namespace {

// Members are initialised in declaration order, so both articles are stocked as soon as a Desk is
// built: three displays, and two batteries that carry serial numbers.
struct Desk : testing::StockDesk
{
    testing::TestKit k;
    qint64 lcd = stocked(QStringLiteral("Дисплей N1"), 3);
    qint64 cell = stocked(QStringLiteral("Батерия B1"), 2, {"SN-1", "SN-2"});

    qint64 stocked(const QString &part, qint64 amount, const QStringList &serials = {})
    {
        const qint64 id = article(part, display, nokia, amount);
        // Amounts are stored in ten-thousandths, so 200000 is shown as "20,00" and a 5 % client
        // gets 19,00.
        store::Query(t.db(), QStringLiteral("update parts set inPrice = 100000, salePrice = 200000 where id = :id"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        for (const QString &sn : serials)
            services.levels.addSerial(id, sn);
        return id;
    }

    // The rates hook returns no rates for any day, so these sales must record without them; the
    // window is shown so that the tests can later check whether it has closed.
    std::unique_ptr<stock::TfrmPackSale> screen(qint64 firm)
    {
        stock::TfrmPackSale::Hooks hooks;
        hooks.ratesOfDay = [](const QDate &) { return std::optional<store::DayRates>(); };
        hooks.issuer = QStringLiteral("Ведрина ООД; Сервиз Ведрина");
        auto s = std::make_unique<stock::TfrmPackSale>(services, k.kit, false,
                                                       testing::ok(services.packageSale.client(firm)), hooks);
        s->show();
        return s;
    }

    qint64 stockOf(qint64 id) { return scalar(t.db(), QStringLiteral("select amnt from parts where id = %1").arg(id)); }
};

// Makes the article with this designation current and adds it through the sale window.
void addLine(stock::TfrmPackSale &screen, const QString &part, const QString &expectedPrice)
{
    // Every row whose column 2 matches becomes current, so with duplicate designations the last
    // one wins; with no match the current row is left as it was.
    auto *grid = child<QTableView>(screen, "grdParts");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 2).data().toString() == part)
            grid->setCurrentIndex(grid->model()->index(row, 2));
    child<QPushButton>(screen, "btnAdd")->click();
    // QVERIFY and QCOMPARE in a helper only leave the helper on failure, and the calling test
    // carries on.
    QVERIFY(screen.selling());
    QCOMPARE(child<QLineEdit>(screen, "ePrice")->text(), expectedPrice);
    // Confirming ends the line edit, and selling() must be false again before the next line is
    // added.
    child<QPushButton>(screen, "CorelButton1")->click();
    QVERIFY(!screen.selling());
}

} // namespace

class PackageSaleScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A firm registered with a discount gets two lines at its price (one serialised);
    // the screen gone without recording keeps them, the next one shows them again and
    // records them on credit, printing the receipt from its stored rows.
    void aSaleSurvivesTheProgramAndIsRecordedOnCredit()
    {
        Desk d;
        qint64 firm = 0;
        {
            // The register lives in its own scope, so it is gone before the sale window opens.
            stock::TsmPeoples people(d.services, d.k.kit);
            people.show();
            child<QPushButton>(people, "btnNew")->click();
            QVERIFY(people.editing());
            child<QLineEdit>(people, "eName")->setText(QStringLiteral("Фирма 'Клиент'"));
            child<QLineEdit>(people, "eDN")->setText(QStringLiteral("123"));
            // The 5 % entered here is the client discount that later turns the 20,00 price into
            // 19,00.
            child<QLineEdit>(people, "eOtst")->setText(QStringLiteral("5"));
            child<QPushButton>(people, "btnRec")->click();
            // A tax number of three characters is refused and the row stays in edit; ten
            // characters are accepted below.
            QVERIFY(people.editing()); // the tax number is refused, the row stays in edit
            QCOMPARE(d.k.prompt.shown().last().text, QStringLiteral("Данъчният номер трябва да е с дължина 10 символа"));
            testing::keepShot(people, "client-register-edit");
            child<QLineEdit>(people, "eDN")->setText(QStringLiteral("1234567890"));
            child<QPushButton>(people, "btnRec")->click();
            QVERIFY(!people.editing());
            QVERIFY(people.current());
            firm = *people.current();
        }
        QCOMPARE(rows(d.t.db(), QStringLiteral("select Name, DN from firms"), 2), QStringList{"Фирма 'Клиент'|1234567890"});

        {
            // The window is destroyed at the end of this block while its lines are still in
            // tmpSales.
            auto screen = d.screen(firm);
            addLine(*screen, QStringLiteral("Дисплей N1"), QStringLiteral("19,00"));
            addLine(*screen, QStringLiteral("Батерия B1"), QStringLiteral("19,00"));
            QCOMPARE(child<QTableView>(*screen, "tmpSales")->model()->rowCount(), 2);
            testing::keepShot(*screen, "package-sale");
            // Leaving asks first; No keeps the screen and the lines.
            d.k.prompt.answerNext(false);
            child<QPushButton>(*screen, "btnClose")->click();
            QVERIFY(screen->isVisible());
        } // the program ends with the sale unfinished
        // One piece of the three is still held by a pending line, and the pending client is
        // remembered across the two windows.
        QCOMPARE(d.stockOf(d.lcd), 2ll);
        QCOMPARE(d.services.packageSale.pendingClient(), std::optional<qint64>(firm));

        // When the shots variable is set, the preview is also written to a PDF file under that
        // path.
        if (const QString shots = qEnvironmentVariable("VEDRINA_SHOTS"); !shots.isEmpty())
            d.k.dialogs.pdfPath = shots + QStringLiteral("/receipt.pdf");
        auto again = d.screen(firm);
        QCOMPARE(child<QTableView>(*again, "tmpSales")->model()->rowCount(), 2);
        bool opened = false;
        // The handler runs when the closing dialog opens modally and sets opened; clearing pay-now
        // switches the note to credit and sends the sums to the client's account.
        testing::whenModalOpens<stock::TendPackSale>(
            [](stock::TendPackSale &closing) {
                child<QCheckBox>(closing, "chkPayNow")->setChecked(false);
                QCOMPARE(child<QLabel>(closing, "lbInfo")->text(),
                         QStringLiteral("Сумите по описа на продажбата ще бъдат записани като задължение на клиента"));
                child<QPushButton>(closing, "btnOk")->click();
            },
            &opened);
        child<QPushButton>(*again, "btnRec")->click();
        QVERIFY(opened);
        QVERIFY(!again->isVisible());
        const QString f = QString::number(firm);
        // 380000 is 2 × 19.00 in one credit row; nothing goes to kasa because the sale is not paid
        // now.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select Suma, idVal, Notes, idName from payClient"), 4),
                 QStringList{"380000|1|От продажба рез. части |" + f});
        // Both lines go under receipt number 1, and the battery line took SN-1, the first serial
        // on the shelf.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select RazpNo, Price, amnt, notes, idClient from sprSales order by id"), 5),
                 (QStringList{"1|190000|1||" + f, "1|190000|1|SN-1|" + f}));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select suma, opis from payNoFact"), 2),
                 QStringList{"380000|Резервни части - стокова разп. №1/13.12.2026"});
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), 0ll);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from tmpSales")), 0ll);
        QCOMPARE(d.k.dialogs.previews.size(), 1);
        QVERIFY2(d.k.dialogs.previews.first().contains(QStringLiteral("№: 1/13.12.2026")),
                 qPrintable(d.k.dialogs.previews.first()));
    }

    // Closing with lines and answering yes puts every piece and serial number back.
    void leavingWithoutRecordingReturnsTheStock()
    {
        Desk d;
        // This firm has no discount, so both lines are offered at the full 20,00.
        const qint64 firm = testing::ok(d.services.clients.record({0, QStringLiteral("Фирма")})).id;
        auto screen = d.screen(firm);
        addLine(*screen, QStringLiteral("Дисплей N1"), QStringLiteral("20,00"));
        addLine(*screen, QStringLiteral("Батерия B1"), QStringLiteral("20,00"));
        // The battery line took one of the two numbered pieces.
        QCOMPARE(d.stockOf(d.cell), 1ll);
        // The prompt answers yes, so reject leaves and returns everything the lines held.
        d.k.prompt.answerNext(true);
        screen->reject(); // Esc, or the window's close box
        QVERIFY(!screen->isVisible());
        QCOMPARE(d.k.prompt.shown().last().text, QStringLiteral("Желаете ли да излезете без запис на продажбата?"));
        QCOMPARE(d.stockOf(d.lcd), 3ll);
        QCOMPARE(d.stockOf(d.cell), 2ll);
        QCOMPARE(rows(d.t.db(), QStringLiteral("select SN from PartSN order by SN"), 1), (QStringList{"SN-1", "SN-2"}));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from tmpSales")), 0ll);
    }

    // The chooser finds a firm by its first letters.
    void theChooserFindsByFirstLetters()
    {
        Desk d;
        // Two names start with "Бет", so the lower-case "бет" below must match regardless of case.
        for (const char *name : {"Алфа", "Бета", "Бетон"})
            testing::ok(d.services.clients.record({0, QString::fromUtf8(name)}));
        stock::TfrmIzbFirm chooser(d.services, d.k.kit, {}, QStringLiteral("бет"));
        chooser.show();
        QCOMPARE(child<QTableView>(chooser, "listFirms")->model()->rowCount(), 2);
        // Of the two matches, the first listed, Бета, is chosen.
        QCOMPARE(chooser.chosen()->name, QStringLiteral("Бета"));
        auto *find = child<QLineEdit>(chooser, "eFind");
        find->setText(QStringLiteral("а"));
        // setText does not emit textEdited, which is only sent for user edits, so the signal is
        // emitted by hand.
        Q_EMIT find->textEdited(find->text()); // as typed
        QCOMPARE(chooser.chosen()->name, QStringLiteral("Алфа"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(PackageSaleScreenTest)

#include "tst_package_sale_ui.moc"
