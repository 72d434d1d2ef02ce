#include "core/Clock.h"
#include "shell/CommandMap.h"
#include "common/ui/OpenScreens.h"
#include "shell/HourClock.h"
#include "shell/MenuLocks.h"
#include "shell/SettingsModel.h"
#include "shell/uAbout.h"
#include "shell/uHidden.h"
#include "shell/uMain.h"
#include "staff/OlderDatabase.h"
#include "staff/Session.h"
#include "store/Adoption.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "FakePrompt.h"
#include "TestMain.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using shell::Command;
using shell::CommandMap;

namespace {
const core::FixedClock kClock(QDateTime(QDate(2026, 12, 13), QTime(11, 59, 58)));
}

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCommandTestsItsRightSilentlyThenItsChecks()
    {
        staff::Session session;
        session.rights = QString(34, u'1') + QStringLiteral("2") + QString(7, u'1'); // all but the cash book (35)
        CommandMap map(session);
        QStringList opened;
        bool checksPass = false;
        map.add({QStringLiteral("bKasaClick"), QStringLiteral("Каса"), QStringLiteral("mnSpr"), staff::Right::CashBook,
                 {}, [&] { opened << QStringLiteral("kasa"); }});
        map.add({QStringLiteral("btRazhClick"), QStringLiteral("Разходи"), QStringLiteral("mnSpr"),
                 staff::Right::ExpensesAndIncomes, [&] { return checksPass; }, [&] { opened << QStringLiteral("razh"); }});

        QVERIFY(!map.runAnchor(QStringLiteral("kasa"))); // no right: nothing, and nothing shown
        QVERIFY(!map.runAnchor(QStringLiteral("razh")));  // the check stops it
        checksPass = true;
        QVERIFY(map.runAnchor(QStringLiteral("razh")));
        QVERIFY(!map.runAnchor(QStringLiteral("nowhere")));
        QVERIFY(!map.runAnchor(QStringLiteral("new_por"))); // a command that is not there yet
        QCOMPARE(opened, QStringList{"razh"});

        session.rights = QString(42, u'1');
        QVERIFY(map.run(QStringLiteral("bKasaClick")));
        QCOMPARE(opened.last(), QStringLiteral("kasa"));
        QCOMPARE(map.panelLinks().size(), 2);
    }

    void theMaintenancePanelNeedsTheCode()
    {
        testing::MigratedDatabase t;
        store::SettingsStore settings(t.db(), kClock);
        settings.load();
        staff::Session session;
        CommandMap map(session);
        shell::HourClock clock(kClock);
        testing::FakePrompt prompt;
        QStringList answers{QStringLiteral("123"), QStringLiteral("402637084")};
        shell::TsrMain window(prompt, map, clock, [&](const QString &caption, const QString &) {
            return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
        });
        auto *panel = new QWidget;
        window.setMaintenancePanel(panel);
        window.show();
        window.Action1Execute(QStringLiteral("402637084"));
        QVERIFY(!panel->isVisible()); // wrong code: hidden, and no message
        QVERIFY(prompt.shown().isEmpty());
        window.Action1Execute(QStringLiteral("402637084"));
        QVERIFY(panel->isVisible());
        window.Action1Execute(QStringLiteral("402637084"));
        QVERIFY(!panel->isVisible());
    }

    // The upgrade's parts on the panel say what they added, in the panel itself.
    void thePanelsUpgradeButtonsListWhatTheyAdded()
    {
        testing::MigratedDatabase t;
        store::SettingsStore settings(t.db(), kClock);
        settings.load();
        staff::Session session;
        shell::MaintenancePanel panel(settings, session);
        panel.setUpgradeStep([&](store::UpgradeStep step) -> std::optional<QStringList> {
            return store::runUpgradeStep(t.db(), step, staff::olderDatabaseRules());
        });
        auto *said = panel.findChild<QLabel *>(QStringLiteral("lbUpgraded"));
        panel.findChild<QPushButton *>(QStringLiteral("createOtchetWar"))->click();
        QCOMPARE(said->text(), QStringLiteral("Нищо не липсва."));
        store::Query(t.db(), QStringLiteral("drop table partMarka")).exec();
        panel.findChild<QPushButton *>(QStringLiteral("createPartMarka"))->click();
        QCOMPARE(said->text(), QStringLiteral("Добавени: partMarka"));
        panel.findChild<QPushButton *>(QStringLiteral("CreateFields"))->click();
        QCOMPARE(said->text(), QStringLiteral("Нищо не липсва."));
    }

    void menusHoldTheCommandsThatExist()
    {
        staff::Session session;
        session.rights = QString(42, u'1');
        CommandMap map(session);
        int opened = 0;
        bool multiCurrency = false;
        map.add({QStringLiteral("mnValClick"), QStringLiteral("Валутни курсове"), QStringLiteral("mnNom"), std::nullopt,
                 {}, [&] { ++opened; }, [&] { return multiCurrency; }});
        shell::HourClock clock(kClock);
        testing::FakePrompt prompt;
        shell::TsrMain window(prompt, map, clock, {});
        window.buildCommands();
        auto *action = window.findChild<QAction *>(QStringLiteral("mnValClick"));
        QVERIFY(action);
        QVERIFY(!action->isVisible());
        multiCurrency = true;
        window.refreshCommands();
        QVERIFY(action->isVisible());
        action->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(!window.findChild<QMenu *>(QStringLiteral("mnZapl"))->menuAction()->isVisible()); // empty menu
    }

    void openModelessScreensLockTheirMenus()
    {
        staff::Session session;
        session.rights = QString(42, u'1');
        CommandMap map(session);
        bool salesAllowed = true;
        map.add({.handler = QStringLiteral("mnAvansClick"), .caption = QStringLiteral("Аванси"),
                 .menu = QStringLiteral("mnZapl"), .open = [] {}});
        map.add({.handler = QStringLiteral("mnPorClick"), .caption = QStringLiteral("Поръчки"),
                 .menu = QStringLiteral("mnSpr"), .open = [] {}});
        map.add({.handler = QStringLiteral("btSalePartsClick"), .caption = QStringLiteral("Продажба"),
                 .menu = QStringLiteral("mnPor"), .open = [] {}, .enabled = [&] { return salesAllowed; }});
        shell::HourClock clock(kClock);
        testing::FakePrompt prompt;
        shell::TsrMain window(prompt, map, clock, {});
        common::ui::OpenScreens open;
        window.setLocks([&open] { return shell::lockedMenus(open); });
        QObject::connect(&open, &common::ui::OpenScreens::changed, &window, &shell::TsrMain::refreshCommands);
        window.buildCommands();
        const auto menu = [&](const char *name) { return window.findChild<QMenu *>(QLatin1String(name))->menuAction(); };
        QVERIFY(menu("mnZapl")->isEnabled() && menu("mnSpr")->isEnabled());

        auto sale = std::make_unique<QDialog>();
        sale->show();
        open.add(common::ui::ModelessScreen::CounterSale, sale.get());
        QVERIFY(!menu("mnZapl")->isEnabled());
        QVERIFY(menu("mnSpr")->isEnabled());
        QVERIFY(open.isOpen(common::ui::ModelessScreen::CounterSale));
        sale->hide(); // closed
        QVERIFY(menu("mnZapl")->isEnabled());
        QVERIFY(!open.isOpen(common::ui::ModelessScreen::CounterSale));

        auto delivery = std::make_unique<QDialog>();
        delivery->show();
        open.add(common::ui::ModelessScreen::Delivery, delivery.get());
        QVERIFY(!menu("mnSpr")->isEnabled());
        delivery.reset(); // gone
        QVERIFY(menu("mnSpr")->isEnabled());

        // A command may be greyed by its own rule.
        salesAllowed = false;
        window.refreshCommands();
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("btSalePartsClick"))->isEnabled());
    }

    void openingAnotherDatabaseClosesWithoutAsking()
    {
        staff::Session session;
        CommandMap map(session);
        shell::HourClock clock(kClock);
        testing::FakePrompt prompt;
        shell::TsrMain window(prompt, map, clock, {});
        window.buildCommands();
        window.show();
        prompt.answerNext(false);
        window.close(); // the user's own closing asks
        QVERIFY(window.isVisible());
        QVERIFY(!window.reopenRequest());
        window.reopen({QStringLiteral("/srv/archive/Velmora.sv"), true});
        QVERIFY(!window.isVisible());
        QVERIFY(window.reopenRequest());
        QCOMPARE(window.reopenRequest()->location, QStringLiteral("/srv/archive/Velmora.sv"));
        QVERIFY(window.reopenRequest()->readOnly);
        QCOMPARE(prompt.shown().size(), 1);
    }

    void theClockSignalsEachNewHour()
    {
        core::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(11, 59, 58)));
        shell::HourClock hourClock(clock);
        QSignalSpy hours(&hourClock, &shell::HourClock::hourChanged);
        QSignalSpy texts(&hourClock, &shell::HourClock::timeText);
        hourClock.tick();
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(11, 59, 59)));
        hourClock.tick();
        QCOMPARE(hours.count(), 0);
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 1)));
        hourClock.tick();
        QCOMPARE(hours.count(), 1);
        QCOMPARE(hours.at(0).at(0).toInt(), 12);
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("12:00"));
    }

    void theSettingsGridSavesEveryEdit()
    {
        testing::MigratedDatabase t;
        store::SettingsStore settings(t.db(), kClock);
        settings.load();
        shell::SettingsModel model(settings);
        const int currency = 8;
        QCOMPARE(model.data(model.index(currency, 1), Qt::DisplayRole).toString(), QStringLiteral("Currency"));
        QVERIFY(model.setData(model.index(currency, 4), QStringLiteral("1"), Qt::EditRole));
        QVERIFY(model.setData(model.index(6, 3), QStringLiteral("12,50"), Qt::EditRole)); // Taksa
        QVERIFY(model.setData(model.index(0, 4), QStringLiteral("x"), Qt::EditRole));     // not a number: empty
        store::SettingsStore reread(t.db(), kClock);
        reread.load();
        QCOMPARE(reread.integer(QStringLiteral("Currency")), qint64(1));
        QCOMPARE(reread.num(QStringLiteral("Taksa")), *core::Money::parse(QStringLiteral("12.5")));
        QCOMPARE(reread.integer(QStringLiteral("FirstTimeMonth")), qint64(0));
        model.appendSetting(QStringLiteral("UseSN"));
        QCOMPARE(model.rowCount(), 10);
        model.removeSetting(9);
        QCOMPARE(model.rowCount(), 9);
    }

    void theAboutWindowShowsTheVersion()
    {
        shell::TsrAbout about;
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lbVersion"))->text(), QStringLiteral("вeрсия 1.00"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(MainWindowTest)

#include "tst_mainwindow.moc"
