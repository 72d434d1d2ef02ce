/*
 * Drives the quick-services sale screen, its service picker, the catalogue screen and the month
 * report through their widgets, against a database seeded with two technicians and a three-service
 * catalogue. Each slot builds a fresh Fixture and opens a screen. It reads results back from the
 * widgets or by SQL on the tables a sale writes: kasa, paymClerks and spr_shorts. The picker opens
 * modally, so its handling is registered through whenModalOpens before the button that opens it is
 * clicked. Questions go through the fixture's scripted prompt, and its next answer is set before
 * the click that asks.
 */
#include "common/ui/MoneyEdit.h"
#include "common/ui/OptionalDate.h"
#include "DeskFixtures.h"
#include "desk/Services.h"
#include "desk/ui/uShort.h"
#include "desk/ui/uShortServ.h"
#include "desk/ui/uSprShorts.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace desk;
using testing::child;
using testing::money;
using testing::scalar;
using testing::whenModalOpens;

namespace {

struct Fixture : testing::OrdersDesk
{
    // Built from the database, clock, session, services and workstation of the OrdersDesk base,
    // which are constructed before this member.
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    explicit Fixture(bool withTechnicians = true)
    {
        if (withTechnicians) {
            testing::addTechnician(t.db(), 2, QStringLiteral("Иван"));
            testing::addTechnician(t.db(), 3, QStringLiteral("Петър"));
        }
        // The catalogue rows as name, price and technician share, in this order. The picker's rows
        // 0, 1 and 2 are these three services, and the totals checked below rely on that.
        for (const auto &[name, price, share] : {std::tuple{"Смяна стъкло", "10", "4"}, std::tuple{"Ъпдейт", "15", "0"},
                                                 std::tuple{"Почистване", "5", "1"}})
            QVERIFY(desk.quick.save({0, QString::fromUtf8(name), money(price), money(share)}).ok());
    }

    // Returns each result row of sql as its first two columns joined by '|', for comparing with
    // expected lists.
    QStringList rows(const QString &sql)
    {
        store::Query q(t.db(), sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(0) + u'|' + q.text(1);
        return out;
    }
};

QPushButton *button(QWidget &s, const char *name) { return child<QPushButton>(s, name); }

// Picks catalogue rows for the technician at `technician` in the picker's list.
void pickWhenAsked(QList<int> rows, int technician)
{
    whenModalOpens<TfrmShortServ>([rows, technician](TfrmShortServ &picker) {
        auto *grid = child<QTableWidget>(picker, "grid");
        // Cleared first so that only the listed rows end up selected, whatever the picker selects
        // by itself.
        grid->clearSelection();
        for (const int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // technician is a combo index, not an id: in these tests index 0 yields technician 2 and
        // index 1 yields technician 3.
        child<QComboBox>(picker, "cbClerks")->setCurrentIndex(technician);
        testing::keepShot(picker, "TfrmShortServ");
        button(picker, "cbOk")->click();
    });
}

} // namespace

class QuickServicesScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSaleOfTwoLinesIsRecordedWithTheTotalAsTyped()
    {
        Fixture f;
        TfrmShort sale(f.desk, f.k.kit);
        sale.show();
        QVERIFY(!button(sale, "btnRec")->isEnabled());
        // Registered before btnAdd because the picker opens modally and would block the click
        // otherwise. Rows 0 and 1 cost 10 and 15, so the total becomes 25.
        pickWhenAsked({0, 1}, 1);
        button(sale, "btnAdd")->click();
        QCOMPARE(sale.lines().size(), 2);
        QCOMPARE(sale.lines().at(0).technician, qint64(3));
        auto *total = child<common::ui::MoneyEdit>(sale, "eSuma");
        QCOMPARE(total->amount(), money("25"));
        QVERIFY(button(sale, "btnRec")->isEnabled());
        testing::keepShot(sale, "TfrmShort");
        // A line taken out lowers the total by its price; a line added raises it.
        child<QTableWidget>(sale, "grid")->selectRow(1);
        button(sale, "btnDel")->click();
        // Row 1 is the service priced 15: 25 - 15 = 10. Adding row 2, priced 5, then gives 15.
        QCOMPARE(total->amount(), money("10"));
        pickWhenAsked({2}, 0);
        button(sale, "btnAdd")->click();
        QCOMPARE(total->amount(), money("15"));
        // The typed total replaces the summed one, and the till records what was typed.
        total->setText(QStringLiteral("12"));
        button(sale, "btnRec")->click();
        QCOMPARE(sale.result(), int(QDialog::Accepted));
        // Amounts are stored scaled by 10000. The typed 12 becomes 120000, and the shares 4 and 1
        // become 40000 for technician 3 and 10000 for technician 2. The removed line leaves no
        // rows behind.
        QCOMPARE(f.rows(QStringLiteral("select Suma, Notes from kasa")), QStringList{"120000|от извършени услуги"});
        QCOMPARE(f.rows(QStringLiteral("select idClerk, suma from paymClerks order by id")),
                 (QStringList{"3|40000", "2|10000"}));
        QCOMPARE(f.rows(QStringLiteral("select Service, idClerk from spr_shorts order by id")),
                 (QStringList{"Смяна стъкло|3", "Почистване|2"}));
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    void aZeroTotalAndLeavingWithLinesAsk()
    {
        Fixture f;
        TfrmShort sale(f.desk, f.k.kit);
        sale.show();
        pickWhenAsked({1}, 0);
        button(sale, "btnAdd")->click();
        auto *total = child<common::ui::MoneyEdit>(sale, "eSuma");
        total->setText(QStringLiteral("0"));
        // The answer is no, so the sale stays open and nothing reaches spr_shorts.
        f.k.prompt.answerNext(false);
        button(sale, "btnRec")->click();
        QCOMPARE(f.k.prompt.texts().last(), QStringLiteral("Oбщата сума е нулева, желаете ли да продължите?"));
        QVERIFY(sale.isVisible());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from spr_shorts")), qint64(0));
        // Leaving asks while there are lines.
        f.k.prompt.answerNext(false);
        button(sale, "btnCancel")->click();
        QCOMPARE(f.k.prompt.texts().last(), QStringLiteral("Желаете ли изход без запис?"));
        QVERIFY(sale.isVisible());
        f.k.prompt.answerNext(true);
        button(sale, "btnCancel")->click();
        QVERIFY(!sale.isVisible());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from spr_shorts")), qint64(0));
    }

    void aPickWithoutATechnicianIsRefused()
    {
        // With no technicians the picker has nobody to choose. Its OK shows a prompt and keeps the
        // picker open, and cbNo then closes it without adding lines.
        Fixture f(false);
        TfrmShort sale(f.desk, f.k.kit);
        sale.show();
        // Set through whenModalOpens once the picker appears, which shows that the handler really
        // ran.
        bool opened = false;
        whenModalOpens<TfrmShortServ>([](TfrmShortServ &picker) {
            button(picker, "cbOk")->click();
            QVERIFY(picker.isVisible());
            button(picker, "cbNo")->click();
        }, &opened);
        button(sale, "btnAdd")->click();
        QVERIFY(opened);
        QCOMPARE(f.k.prompt.texts(), QStringList{"Не сте избрали техник!"});
        QVERIFY(sale.lines().isEmpty());
    }

    void theCatalogueIsEditedInItsPanelByItsEditorsOnly()
    {
        Fixture f;
        TfrmShortServ catalogue(f.desk, f.k.kit);
        catalogue.show();
        QVERIFY(child<QFrame>(catalogue, "pBottom")->isHidden());
        button(catalogue, "opNew")->click();
        QVERIFY(catalogue.editing());
        // Despite the surrounding spaces and the lower case, this still matches the existing
        // service, so it counts as a duplicate name.
        child<QLineEdit>(catalogue, "eShort")->setText(QStringLiteral(" ъпдейт "));
        child<QLineEdit>(catalogue, "ePr1")->setText(QStringLiteral("3"));
        button(catalogue, "btnRec")->click();
        // A name the catalogue has: the panel stays with the name in hand.
        QCOMPARE(f.k.prompt.texts(), QStringList{"Не сте въвели име на услугата или така услуга вече е въведена!"});
        QVERIFY(catalogue.editing());
        // A quote in the name is stored and read back exactly as typed.
        child<QLineEdit>(catalogue, "eShort")->setText(QStringLiteral("Нова 'услуга'"));
        button(catalogue, "btnRec")->click();
        QVERIFY(!catalogue.editing());
        QCOMPARE(f.desk.quick.catalogue().last().name, QStringLiteral("Нова 'услуга'"));
        QCOMPARE(child<QTableWidget>(catalogue, "grid")->rowCount(), 4);

        // The rights are a string of '0'/'1' flags, and position() is 1-based. Clearing the
        // catalogue-editing flag makes a newly opened screen disable all three editing buttons.
        f.k.session.rights[staff::position(staff::Right::EditCatalogues) - 1] = u'0';
        TfrmShortServ reader(f.desk, f.k.kit);
        reader.show();
        for (const char *name : {"opNew", "opEdit", "opDelete"})
            QVERIFY(!button(reader, name)->isEnabled());
    }

    void theReportShowsTheMonthSoFar()
    {
        Fixture f;
        // One sale of the service priced 15 by technician 2, so the report has a row in the
        // clock's month.
        QVERIFY(f.desk.quick.record({{{2, QStringLiteral("Иван"), QStringLiteral("Ъпдейт"), money("15"), money("0")}},
                                     money("15")}).ok());
        TfrmSprShorts report(f.desk, f.k.kit);
        report.show();
        // The range defaults to the first day of the clock's month through the clock's own day.
        QCOMPARE(child<common::ui::OptionalDate>(report, "date1")->day(), QDate(2026, 12, 1));
        QCOMPARE(child<common::ui::OptionalDate>(report, "date2")->day(), QDate(2026, 12, 13));
        button(report, "btnSpr")->click();
        // The report button is disabled once the report has run.
        QVERIFY(!button(report, "btnSpr")->isEnabled());
        auto *grid = child<QTableView>(report, "grid");
        QCOMPARE(grid->model()->rowCount(), 1);
        // Column 2 holds the technician's name.
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("Иван"));
        testing::keepShot(report, "TfrmSprShorts");
    }
};

VEDRINA_WIDGET_TEST_MAIN(QuickServicesScreenTest)

#include "tst_quick_services_ui.moc"
