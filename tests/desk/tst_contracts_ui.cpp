/*
 * Drives the contract, installation and schedule screens end to end against a migrated database,
 * clicking buttons by object name and checking both the widgets and the stored rows. The fixture
 * gives a desk with one technician, one firm, the company's details and the shipped print
 * templates. Dialogs that open modally are filled in by callbacks registered with whenModalOpens
 * before the click that opens them. Each test saves a screenshot with keepShot, and yes/no prompts
 * and previews are read back from the kit's prompt and dialog recorders.
 */
#include "common/ui/MoneyEdit.h"
#include "DeskFixtures.h"
#include "desk/Services.h"
#include "desk/ui/uAbonament.h"
#include "desk/ui/uClima.h"
#include "desk/ui/uNewDog.h"
#include "desk/ui/uShedule.h"
#include "common/ui/OptionalDate.h"
#include "OrdersDesk.h"
#include "printing/Templates.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace desk;
using testing::child;
using testing::Rows;
using testing::scalar;
using testing::whenModalOpens;

namespace {

struct Fixture : testing::OrdersDesk
{
    // Built from the base fixture's database, clock, session, services and workstation, so the
    // screens and the test read and write the same data.
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    Fixture()
    {
        // Technician id 2 is the one the installation in the schedule test is given.
        testing::addTechnician(t.db(), 2, QStringLiteral("Иван"));
        // The only firm, so the contract typed in the first test belongs to it and the payments
        // panel title names it.
        store::Query(t.db(), QStringLiteral("insert into firms (Name, Adres) values ('Алфа ООД', 'Пловдив')")).exec();
        QVERIFY(company.save({QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"), QStringLiteral("123456789"),
                              QStringLiteral("София"), QStringLiteral("Иван"), QStringLiteral("Сервиз Ведрина"),
                              QStringLiteral("София"), QStringLiteral("02 123")})
                    .ok());
        // The templates are installed into a temporary folder and the print kit is pointed there,
        // so the card previews find their templates. The folder exists before this body runs
        // because members are built before the constructor body.
        QVERIFY(printing::installMissingTemplates(QStringLiteral(SHIPPED_TEMPLATES), templates.path()).ok());
        k.kit.print.templatesFolder = templates.path();
    }

    QTemporaryDir templates;
};

// Finds the push button by object name and clicks it; child is expected to fail the test when no
// such child exists.
void click(QWidget &s, const char *name) { child<QPushButton>(s, name)->click(); }

} // namespace

class ContractScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A monthly contract typed into the dialog, then its first instalment paid from the
    // payments panel: the income, cash, profit and not-invoiced rows are there.
    void aContractIsStoredAndItsFirstInstalmentPaid()
    {
        Fixture f;
        TfrmAbonament desk(f.desk, f.k.kit, {});
        desk.show();
        // Registered before the menu click below, because the dialog runs modally and the click
        // only returns once this callback has pressed the save button.
        whenModalOpens<TfrmNewDog>([](TfrmNewDog &dialog) {
            child<QLineEdit>(dialog, "eNomer")->setText(QStringLiteral("12"));
            child<common::ui::MoneyEdit>(dialog, "eTaksa")->setText(QStringLiteral("90,50"));
            // Index 14 of a list of month days picks the 15th, as the comment says.
            child<QComboBox>(dialog, "pick1")->setCurrentIndex(14); // the 15th
            child<QComboBox>(dialog, "pickPay")->setCurrentIndex(19); // the 20th
            child<QDateEdit>(dialog, "dateEnd")->setDate(QDate(2027, 6, 30));
            testing::keepShot(dialog, "TfrmNewDog");
            click(dialog, "BitBtn1");
        });
        click(desk, "mnNewDog");
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from contracts")), qint64(1));
        QCOMPARE(child<QTableView>(desk, "gridDog")->model()->rowCount(), 1);
        QVERIFY(child<QTableView>(desk, "gridDates")->model()->rowCount() > 0);

        click(desk, "mnPay");
        QVERIFY(child<QGroupBox>(desk, "pnPay")->isVisible());
        QCOMPARE(child<QGroupBox>(desk, "pnPay")->title(), QStringLiteral("Плащания по договор 12 - Алфа ООД"));
        // The yes answer is queued before the pay click; the single prompt it answers is checked
        // just after.
        f.k.prompt.answerNext(true);
        click(desk, "btnPay");
        QCOMPARE(f.k.prompt.shown().size(), 1);
        QCOMPARE(f.k.prompt.shown().at(0).text, QStringLiteral("Ще се извърши плащане за 20.12.2026\nЖелаете ли да продължите?"));
        for (const char *table : {"kasa", "prihodi", "pech", "payNoFact"})
            QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), qint64(1));
        // Column 2 of the first payment row reads as paid once the instalment has been posted.
        QCOMPARE(child<QTableView>(desk, "gridPay")->model()->index(0, 2).data().toString(), QStringLiteral("Да"));
        testing::keepShot(desk, "TfrmAbonament");
    }

    // An installation typed into the tall form is stored and its card previewed.
    void anInstallationPrintsItsCard()
    {
        Fixture f;
        f.services.devices.addBrand(QStringLiteral("DAIKIN"));
        // The form asks for a number when the database has no orders yet; this queued text is that
        // answer.
        f.k.dialogs.textAnswers = {QStringLiteral("500")}; // the first order of the database
        TfrmClima form(f.desk, f.k.kit, ClimaForm{}, {});
        // prepare must succeed before the form is shown or saved.
        QVERIFY(form.prepare());
        form.show();
        QVERIFY(child<QGroupBox>(form, "pnMaintenance")->isVisible());
        child<QLineEdit>(form, "eClientName")->setText(QStringLiteral("Петър"));
        child<QLineEdit>(form, "eClientAdres")->setText(QStringLiteral("Варна"));
        child<QLineEdit>(form, "eClientPhone")->setText(QStringLiteral("0888"));
        child<QComboBox>(form, "eMarka")->setEditText(QStringLiteral("DAIKIN"));
        child<QLineEdit>(form, "eModel")->setText(QStringLiteral("FTXM"));
        child<QLineEdit>(form, "eSerial")->setText(QStringLiteral("K-1"));
        testing::keepShot(form, "TfrmClima");
        click(form, "BitBtn1");
        // Any prompt shown here means the save was refused, and its text becomes the failure
        // message.
        QVERIFY2(f.k.prompt.shown().isEmpty(), qPrintable(f.k.prompt.shown().value(0).text));
        QCOMPARE(form.savedNumber(), qint64(500));
        // The card preview is titled with the number just saved.
        QCOMPARE(f.k.dialogs.previews, QStringList{"Сервизна карта 500"});
        // The installation and the two maintenance visits ticked at first.
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from HomeVisit")), qint64(3));
    }

    // A planned maintenance visit becomes an order from the schedule's work card: the
    // short form opens on the installation's device, and the visit carries the new number.
    void aMaintenanceVisitBecomesAnOrderFromTheSchedule()
    {
        Fixture f;
        f.services.devices.addBrand(QStringLiteral("DAIKIN"));
        desk::ClimaForm installation;
        installation.number = 300;
        installation.brand = QStringLiteral("DAIKIN");
        installation.model = QStringLiteral("FTXM");
        installation.serial = QStringLiteral("K-1");
        installation.clientName = QStringLiteral("Петър");
        installation.clientAddress = QStringLiteral("Варна");
        installation.clientPhone = QStringLiteral("0888");
        installation.technicianId = 2;
        installation.visitDay = QDate(2026, 12, 14);
        // One maintenance visit besides the installation visit, both inside the week the schedule
        // is asked for.
        installation.maintenance = {QDate(2026, 12, 18)};
        QVERIFY(f.desk.conditioners.save(installation).ok());

        desk::SheduleHooks hooks;
        // The schedule calls this hook from the work card with the visit's values; the form opened
        // here must be the short one, without the maintenance panel.
        hooks.climaForm = [&f](const desk::ClimaForm &start) {
            TfrmClima form(f.desk, f.k.kit, start, {});
            QVERIFY(form.prepare());
            QVERIFY(!child<QGroupBox>(form, "pnMaintenance")->isVisibleTo(&form)); // the short form
            QCOMPARE(child<QComboBox>(form, "eMarka")->currentText(), QStringLiteral("DAIKIN"));
            // Registered before exec so that the modal form saves itself as soon as it is shown.
            whenModalOpens<TfrmClima>([](TfrmClima &shown) {
                testing::keepShot(shown, "TfrmClima-short");
                click(shown, "BitBtn1");
            });
            form.exec();
            // 301 is the next order number after the installation's 300.
            QCOMPARE(form.savedNumber(), qint64(301));
        };
        TfrmShedule schedule(f.desk, f.k.kit, std::move(hooks));
        schedule.show();
        child<QRadioButton>(schedule, "rb4")->setChecked(true); // next week: 14 to 20 December
        click(schedule, "btnSpr");
        auto *grid = child<QTableView>(schedule, "grid");
        // The installation visit and the maintenance visit.
        QCOMPARE(grid->model()->rowCount(), 2);
        testing::keepShot(schedule, "TfrmShedule");
        // Row 1 is the maintenance visit, the one turned into an order.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        click(schedule, "mnWorkCard");
        QVERIFY2(f.k.prompt.shown().isEmpty(), qPrintable(f.k.prompt.shown().value(0).text));
        // The visit row now carries the new order in field1 and the installation's number in
        // field2.
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from HomeVisit where field1 = '301' and field2 = '300'")),
                 qint64(1));
        // Column 5 of the refreshed grid shows the new order number.
        QCOMPARE(grid->model()->index(1, 5).data().toString(), QStringLiteral("301"));
        QCOMPARE(f.k.dialogs.previews, QStringList{"Сервизна карта 301"});
    }
};

VEDRINA_WIDGET_TEST_MAIN(ContractScreensTest)
#include "tst_contracts_ui.moc"
