#include "company/CompanyInfo.h"
#include "finance/Services.h"
#include "shell/CommandMap.h"
#include "shell/HourClock.h"
#include "shell/MenuLocks.h"
#include "shell/commands/Commands.h"
#include "shell/uMain.h"
#include "staff/Services.h"
#include "staff/ui/uZapl.h"
#include "OrdersDesk.h"
#include "TestMain.h"

#include <QAction>
#include <QMenu>

namespace {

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
        finance::Services finance(d.t.db());
        staff::Services staff(d.t.db(), d.k.clock, d.k.session);
        shell::CommandMap map(d.k.session);
        shell::HourClock hourClock(d.k.clock);
        shell::TsrMain window(d.k.prompt, map, hourClock, {});
        shell::ShellContext context{window, d.k.kit, d.company, d.services, finance, d.settings, d.workstation,
                                    staff, d.k.session};
        shell::addCommands(map, context);
        window.setLocks([&d] { return shell::lockedMenus(d.k.kit.openScreens); });
        QObject::connect(&d.k.kit.openScreens, &common::ui::OpenScreens::changed, &window,
                         &shell::TsrMain::refreshCommands);
        window.buildCommands();
        window.show();
        const auto menu = [&](const char *name) { return window.findChild<QMenu *>(QLatin1String(name))->menuAction(); };
        const auto command = [&](const char *name) { return window.findChild<QAction *>(QLatin1String(name)); };
        QVERIFY(menu("mnZapl")->isEnabled());
        QVERIFY(command("mnClerksClick")->isEnabled());

        QVERIFY(map.run(QStringLiteral("mnAvansClick")));
        QCOMPARE(openScreens<staff::TsrPaym>().size(), 1);
        QVERIFY(!menu("mnZapl")->isEnabled());
        QVERIFY(!command("mnClerksClick")->isEnabled());
        QVERIFY(menu("mnSys")->isEnabled());
        // A second payroll command, by its keys or from elsewhere, does nothing.
        QVERIFY(!map.run(QStringLiteral("mnPaymentClick")));
        QVERIFY(!map.run(QStringLiteral("mnGlobaClick")));
        QCOMPARE(openScreens<staff::TsrPaym>().size(), 1);
        QVERIFY(openScreens<staff::TsrZapl>().isEmpty());

        QPointer<staff::TsrPaym> entry = openScreens<staff::TsrPaym>().first();
        entry->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!entry); // gone once closed
        QVERIFY(menu("mnZapl")->isEnabled());
        QVERIFY(command("mnClerksClick")->isEnabled());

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

        d.k.session.rights[40] = u'2'; // no salary settlement
        QVERIFY(!map.run(QStringLiteral("mnPaymentClick")));
        QVERIFY(d.k.prompt.shown().isEmpty());
    }
};

VEDRINA_WIDGET_TEST_MAIN(StaffCommandsTest)

#include "tst_staff_commands.moc"
