/*
 * Two widget tests drive the shell's command map and the staff screens. The first builds the main
 * window with locks worked out from the kit's open-screens registry and refreshed on its changed
 * signal, runs payroll commands, and checks which menus and actions are disabled while a payroll
 * screen is open and enabled again once it closes. The second follows a technician from the
 * add-clerk dialog through login, where only his granted command opens, to his December pay,
 * checking the rows left in paymClerks, kasa, expenses and zaplati. Screens are closed between
 * steps so each count starts from what the next command opens.
 */
#include "shell/MenuLocks.h"
#include "staff/Services.h"
#include "staff/Earnings.h"
#include "staff/Login.h"
#include "staff/ui/uClerk.h"
#include "staff/ui/uZapl.h"
#include "store/Query.h"
#include "Widgets.h"
#include "ShellDesk.h"
#include "TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Only visible top-level widgets of type S count, so a screen that has been hidden or closed drops
// out of the result.
template<typename S>
QList<S *> openScreens()
{
    QList<S *> found;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<S *>(top); s && s->isVisible())
            found << s;
    return found;
}

} // namespace

class StaffCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anOpenPayrollScreenLocksItsMenusAndTheOthers()
    {
        testing::OrdersDesk d;
        testing::ShellDesk program(d);
        shell::TsrMain &window = program.window;
        shell::CommandMap &map = program.map;
        // The locks are worked out again from the open-screens registry, and the connection below
        // refreshes the commands on every change, so the enabled state follows screens as they
        // open and close.
        window.setLocks([&d] { return shell::lockedMenus(d.k.kit.openScreens); });
        QObject::connect(&d.k.kit.openScreens, &common::ui::OpenScreens::changed, &window,
                         &shell::TsrMain::refreshCommands);
        window.buildCommands();
        window.show();
        // The names must exist, because findChild returns null otherwise; for a menu, locking
        // shows up as the enabled flag of its menuAction.
        const auto menu = [&](const char *name) { return window.findChild<QMenu *>(QLatin1String(name))->menuAction(); };
        const auto command = [&](const char *name) { return window.findChild<QAction *>(QLatin1String(name)); };
        QVERIFY(menu("mnZapl")->isEnabled());
        QVERIFY(command("mnClerksClick")->isEnabled());

        // Opening the advances screen locks the payroll menu and the clerks command, but leaves
        // mnSys enabled.
        QVERIFY(map.run(QStringLiteral("mnAvansClick")));
        QCOMPARE(openScreens<staff::TsrPaym>().size(), 1);
        QVERIFY(!menu("mnZapl")->isEnabled());
        QVERIFY(!command("mnClerksClick")->isEnabled());
        QVERIFY(menu("mnSys")->isEnabled());
        // A second payroll command, by its keys or from elsewhere, does nothing.
        QVERIFY(!map.run(QStringLiteral("mnPaymentClick")));
        // The refused commands open nothing: there is still one TsrPaym and no TsrZapl.
        QVERIFY(!map.run(QStringLiteral("mnGlobaClick")));
        QCOMPARE(openScreens<staff::TsrPaym>().size(), 1);
        QVERIFY(openScreens<staff::TsrZapl>().isEmpty());

        // The QPointer becomes null when the widget is deleted. Flushing the DeferredDelete events
        // lets a close that schedules deletion finish before the check.
        QPointer<staff::TsrPaym> entry = openScreens<staff::TsrPaym>().first();
        entry->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!entry); // gone once closed
        QVERIFY(menu("mnZapl")->isEnabled());
        QVERIFY(command("mnClerksClick")->isEnabled());

        // With the lock lifted, the salary command opens a TsrZapl, which locks the same menu and
        // command.
        QVERIFY(map.run(QStringLiteral("mnPaymentClick")));
        QCOMPARE(openScreens<staff::TsrZapl>().size(), 1);
        QVERIFY(!menu("mnZapl")->isEnabled());
        QVERIFY(!command("mnClerksClick")->isEnabled());
        openScreens<staff::TsrZapl>().first()->close();

        QVERIFY(map.run(QStringLiteral("mnSprPayClick")));
        QVERIFY(!menu("mnZapl")->isEnabled());
        QVERIFY(command("mnClerksClick")->isEnabled()); // the report locks the payroll menu only
        openScreens<staff::TsrSprZapl>().first()->close();
        QVERIFY(menu("mnZapl")->isEnabled());

        // A right of '2' refuses the salary command outright: run returns false and no prompt is
        // shown.
        d.k.session.rights[40] = u'2'; // no salary settlement
        QVERIFY(!map.run(QStringLiteral("mnPaymentClick")));
        QVERIFY(d.k.prompt.shown().isEmpty());
    }
};

// From a new technician to his paid salary, as the administrator and the technician work.
class StaffDayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTechnicianIsAddedLogsInAndIsPaid()
    {
        testing::OrdersDesk d;
        // Services shares the desk's database, clock and session; its payroll is used below once
        // the clock has moved into January.
        staff::Services staff(d.t.db(), d.k.clock, d.k.session);

        // The administrator adds him with rights made by hand: level 2, the cash book and advances.
        staff::TsrAddClerk dialog(staff, d.k.kit, staff::ClerkRegister::blank());
        dialog.show();
        testing::child<QLineEdit>(dialog, "eName")->setText(QStringLiteral("Георги Техников"));
        testing::child<QLineEdit>(dialog, "ePay")->setText(QStringLiteral("600"));
        testing::child<QLineEdit>(dialog, "eNick")->setText(QStringLiteral("georgi"));
        testing::child<QLineEdit>(dialog, "ePass")->setText(QStringLiteral("парола1"));
        // Each tree item carries its right's number in UserRole. Checking 35 and 40 sets positions
        // 34 and 39 of the saved rights string, because the numbers start at one and the string
        // index starts at zero.
        auto *tree = testing::child<QTreeWidget>(dialog, "chkTree");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const int p = (*it)->data(0, Qt::UserRole).toInt(); p == 35 || p == 40)
                (*it)->setCheckState(0, Qt::Checked);
        // saved() holds the new clerk's id only when the save succeeded, so it is checked before
        // it is dereferenced.
        testing::child<QPushButton>(dialog, "btnRec")->click();
        QVERIFY(dialog.saved());
        const qint64 georgi = *dialog.saved();

        // He logs in and opens only what he was given.
        staff::Login login(d.t.db());
        // On a right nick and password, authenticate returns the clerk's id and name.
        const auto in = login.authenticate(QStringLiteral("georgi"), QStringLiteral("парола1"));
        QVERIFY(in);
        QCOMPARE(in->clerkId, georgi);
        // The session is built by hand from the rights the login reads back, which is what the
        // shell gets after a login.
        staff::Session session{.clerkId = georgi, .clerkName = in->name, .rights = login.rightsOf(georgi)};
        // The expected value is the level 2 preset with the two checked rights turned on at their
        // zero-based positions.
        QString expected = staff::rightsPreset(staff::RightsLevel::Level2);
        expected[34] = u'1';
        expected[39] = u'1';
        expected[37] = u'3'; // the payroll heading, now mixed
        QCOMPARE(session.rights, expected);
        testing::ShellDesk program(d, session);
        shell::CommandMap &map = program.map;
        // Without the clerks and salary rights, these commands are refused; only the advances
        // command opens its screen.
        QVERIFY(!map.run(QStringLiteral("mnClerksClick")));
        QVERIFY(!map.run(QStringLiteral("mnPaymentClick")));
        QVERIFY(!map.run(QStringLiteral("mnGlobaClick")));
        QVERIFY(map.run(QStringLiteral("mnAvansClick")));
        QCOMPARE(openScreens<staff::TsrPaym>().size(), 1);
        openScreens<staff::TsrPaym>().first()->close();

        // An order's earnings, an advance, a deduction and a bonus in December.
        staff::Earnings(d.t.db(), d.k.clock).post({staff::EarningOrigin::OrderReported, georgi,
                                                    *core::Money::parse(u"120.40"), 5001});
        // All four entries are made before the clock moves to January, so they fall in December,
        // the month paid below.
        QVERIFY(staff.payroll.enter(staff::PayrollMode::Advance, georgi, core::Money::fromWhole(100), {}));
        QVERIFY(staff.payroll.enter(staff::PayrollMode::Deduction, georgi, core::Money::fromWhole(30),
                                    QStringLiteral("Счупен дисплей")));
        QVERIFY(staff.payroll.enter(staff::PayrollMode::Bonus, georgi, core::Money::fromWhole(50),
                                    QStringLiteral("Награда")));

        // In January the administrator pays December.
        d.k.clock.set(QDateTime(QDate(2027, 1, 4), QTime(9, 15)));
        const auto paid = staff.payroll.pay(georgi, {2026, 12}, {QStringLiteral("pay")});
        QVERIFY(paid);

        // Every paymClerks row ends up marked payed, and the sums carry their sign: the earnings
        // and the bonus are positive, the advance and the deduction negative.
        store::Query rows(d.t.db(), QStringLiteral("select suma, payed from paymClerks where idClerk = :c order by id"));
        rows.bind(QStringLiteral(":c"), georgi).exec();
        QStringList signedRows;
        while (rows.next()) {
            QVERIFY(rows.boolean(1));
            signedRows << rows.money(0).toString();
        }
        QCOMPARE(signedRows, (QStringList{"120.40", "-100.00", "-30.00", "50.00"}));
        // The cash book gets two outflows: the advance when it is entered, and the salary when it
        // is paid, 600 + 170.40 − 130 = 640.40.
        store::Query cash(d.t.db(), QStringLiteral("select Suma, Notes from kasa order by id"));
        cash.exec();
        QStringList cashRows;
        while (cash.next())
            cashRows << cash.money(0).toString() + u' ' + cash.text(1);
        QCOMPARE(cashRows, (QStringList{"-100.00 Аванс за Георги Техников - Декември 2026",
                                        "-640.40 Заплата - Георги Техников - Декември 2026"}));
        // Both outflows are also booked as expenses of the Заплати type, this time with positive
        // sums.
        store::Query spent(d.t.db(), QStringLiteral("select e.Suma, t.Type from expenses e "
                                                    "join typeexpenses t on t.id = e.TypeID order by e.id"));
        spent.exec();
        QStringList spentRows;
        while (spent.next())
            spentRows << spent.money(0).toString() + u' ' + spent.text(1);
        QCOMPARE(spentRows, (QStringList{"100.00 Заплати", "640.40 Заплати"}));
        // A single zaplati row sums up December: minus is the advance 100 plus the deduction 30,
        // percent is the earnings 120.40 plus the bonus 50, and zaplata is the base 600.
        store::Query z(d.t.db(), QStringLiteral("select minus, percent, zaplata, mesec, godina from zaplati"));
        z.exec();
        QVERIFY(z.next());
        QCOMPARE(z.money(0).toString(), QStringLiteral("130.00"));
        QCOMPARE(z.money(1).toString(), QStringLiteral("170.40"));
        QCOMPARE(z.money(2).toString(), QStringLiteral("600.00"));
        QCOMPARE(z.integer(3), qint64(12));
        QCOMPARE(z.integer(4), qint64(2026));
        QVERIFY(!z.next());
        QVERIFY(d.k.prompt.shown().isEmpty());
    }
};

VEDRINA_WIDGET_TEST_MAIN(StaffCommandsTest, StaffDayTest)

#include "tst_staff_commands.moc"
