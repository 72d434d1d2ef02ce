/*
 * Drives the shell's main window through its command map to check stock commands end to end: the
 * chain of modal windows behind a delivery, the menu locks a counter sale imposes, and the offer
 * to resume an unfinished client sale. Each test builds an orders desk with a ShellDesk around it,
 * and the first two also wire the window's locks to the open-screens list so menus are recomputed
 * when a screen opens or closes. Modal windows are answered by a polling timer or by
 * testing::whenModalOpens, because program.map.run does not return while they are open.
 */
#include "common/ui/uDate.h"
#include "shell/MenuLocks.h"
#include "stock/ui/uDost.h"
#include "stock/ui/uDostParts.h"
#include "stock/ui/uIzbDost.h"
#include "stock/ui/uPackSale.h"
#include "stock/ui/uSale.h"
#include "store/Query.h"
#include "Widgets.h"
#include "ShellDesk.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMenu>
#include <QPushButton>

using testing::child;

class StockCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no supplier the delivery asks first; a clerk who enters one goes on through the
    // day and the supplier to the delivery, which locks the reports while it is open.
    void aDeliveryStartsFromItsSupplierAndDay()
    {
        testing::OrdersDesk d;
        d.settings.load();
        testing::ShellDesk program(d);
        shell::TsrMain &window = program.window;
        // Reads the live open-screens list on each call, so every refresh sees the screens open at
        // that moment.
        window.setLocks([&d] { return shell::lockedMenus(d.k.kit.openScreens); });
        // Opening or closing a screen emits changed, which re-runs refreshCommands; the greying
        // and re-enabling checked below follow from it.
        QObject::connect(&d.k.kit.openScreens, &common::ui::OpenScreens::changed, &window,
                         &shell::TsrMain::refreshCommands);
        window.buildCommands();
        window.show();

        // Declining the prompt makes the command ask its one question, open nothing and return
        // false.
        d.k.prompt.answerNext(false);
        QVERIFY(!program.map.run(QStringLiteral("btInpPartsClick")));
        QCOMPARE(d.k.prompt.texts(),
                 QStringList{QStringLiteral("Няма въведени доставчици. Желаете ли да въведете доставчици?")});

        // Each window as it comes: the register, the day, the supplier, the delivery.
        QStringList seen;
        bool reportsLocked = false;
        QTimer driver;
        // run sits inside nested modal event loops and the timer still fires there, so each tick
        // looks at whichever modal window is on top and answers it.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // A tick that finds the same window as the last one leaves it alone, so a window that
            // is still closing is not clicked through twice.
            if (!modal || (!seen.isEmpty() && seen.last() == modal->objectName()))
                return;
            seen << modal->objectName();
            // The supplier register: create one record under the name the delivery title later
            // shows, save it and leave.
            if (auto *suppliers = qobject_cast<stock::TsrDost *>(modal)) {
                child<QPushButton>(*suppliers, "btnNew")->click();
                child<QLineEdit>(*suppliers, "eName")->setText(QStringLiteral("Доставчик"));
                child<QPushButton>(*suppliers, "btnRec")->click();
                child<QPushButton>(*suppliers, "btnExit")->click();
            } else if (auto *date = qobject_cast<common::TsrDate *>(modal)) {
                // The day window is accepted with the day it offers.
                date->BitBtn1Click();
            } else if (auto *picker = qobject_cast<stock::TsrIzbDost *>(modal)) {
                // The supplier picker is confirmed with its current choice, the supplier just
                // entered.
                picker->btnOkClick();
            } else if (auto *delivery = qobject_cast<stock::TsrDostParts *>(modal)) {
                QCOMPARE(delivery->windowTitle(), QStringLiteral("Доставка от Доставчик на 13.12.2026"));
                // Read while the delivery is still open; after the run the same menu must be
                // enabled again.
                reportsLocked = !window.findChild<QMenu *>(QStringLiteral("mnSpr"))->menuAction()->isEnabled();
                delivery->reject();
            }
        });
        driver.start(10);
        d.k.prompt.answerNext(true);
        // Accepting the prompt lets the chain run, with every window answered by the driver; run
        // returns true once the delivery closes.
        QVERIFY(program.map.run(QStringLiteral("btInpPartsClick")));
        driver.stop();
        QCOMPARE(seen, (QStringList{QStringLiteral("srDost"), QStringLiteral("srDate"), QStringLiteral("srIzbDost"),
                                    QStringLiteral("srDostParts")}));
        QVERIFY(reportsLocked);
        QVERIFY(window.findChild<QMenu *>(QStringLiteral("mnSpr"))->menuAction()->isEnabled());
        // Even with the delivery rejected, exactly one row remains in delivers.
        QCOMPARE(testing::scalar(d.t.db(), QStringLiteral("select count(*) from delivers")), qint64(1));
    }

    // A counter sale stays open beside the main window, alone: meanwhile the payroll,
    // archive and settings are greyed and the catalogue, stock and order commands do
    // nothing; once it is closed they work again.
    void aCounterSaleLocksWhatItMust()
    {
        testing::OrdersDesk d;
        d.settings.load();
        testing::ShellDesk program(d);
        shell::TsrMain &window = program.window;
        window.setLocks([&d] { return shell::lockedMenus(d.k.kit.openScreens); });
        QObject::connect(&d.k.kit.openScreens, &common::ui::OpenScreens::changed, &window,
                         &shell::TsrMain::refreshCommands);
        window.buildCommands();
        window.show();
        const auto menu = [&](const char *name) { return window.findChild<QMenu *>(QLatin1String(name))->menuAction(); };

        // Unlike the delivery, the sale does not block run: it returns true with the sale window
        // still visible beside the main window.
        QVERIFY(program.map.run(QStringLiteral("Sale_F2Execute")));
        auto *sale = window.findChild<stock::TsrSale *>();
        QVERIFY(sale && sale->isVisible());
        QVERIFY(!menu("mnZapl")->isEnabled());
        // Each of these handlers must refuse while the sale is open, without prompting and without
        // opening a second sale, as the next two checks confirm.
        for (const char *handler : {"btSalePartsClick", "btPartsClick", "btInpPartsClick", "mnPartsClick", "mnPorClick",
                                    "bOtClick"})
            QVERIFY2(!program.map.run(QString::fromLatin1(handler)), handler);
        QCOMPARE(window.findChildren<stock::TsrSale *>().size(), 1);
        QVERIFY(d.k.prompt.texts().isEmpty());
        // Closing the sale takes it off the open screens, and the refresh lifts the locks.
        sale->reject();
        QVERIFY(menu("mnZapl")->isEnabled());
        // checks() passes again for the sale command, so a new sale could start.
        QVERIFY(program.map.find(QStringLiteral("btSalePartsClick"))->checks());
    }

    // A sale to a client this workstation left unfinished is offered at the start, and
    // the screen opens on its lines; with none, nothing is said.
    void anUnfinishedClientSaleIsOffered()
    {
        testing::OrdersDesk d;
        d.settings.load();
        testing::ShellDesk program(d);
        program.window.buildCommands();
        // With tmpSales empty, no prompt is shown at all.
        shell::resumePackageSale(program.context);
        QVERIFY(d.k.prompt.shown().isEmpty());

        // One client and one pending sale line tied to this workstation's identity; the subquery
        // links the line to that client.
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Клиент')")).exec();
        store::Query(d.t.db(), QStringLiteral("insert into tmpSales (pcID, idPart, Price, idVal, amnt, notes, idClient) "
                                              "values (:pc, 0, 10000, 1, 1, '', (select ID from firms))"))
            .bind(QStringLiteral(":pc"), d.workstation.identity())
            .exec();
        QString client;
        int lines = -1;
        // Registered before the call so it catches the package sale window as it opens and reads
        // its client label and line count.
        testing::whenModalOpens<stock::TfrmPackSale>([&](stock::TfrmPackSale &sale) {
            client = child<QLabel>(sale, "lbClient")->text();
            lines = child<QTableView>(sale, "tmpSales")->model()->rowCount();
            sale.done(QDialog::Rejected); // left as it is, for the next start
        });
        // The resume shows its one notice, then opens the sale on the single stored line.
        shell::resumePackageSale(program.context);
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Има незавършена продажба към клиент!")});
        QCOMPARE(client, QStringLiteral("Клиент"));
        QCOMPARE(lines, 1);
    }
};

VEDRINA_WIDGET_TEST_MAIN(StockCommandsTest)

#include "tst_stock_commands.moc"
