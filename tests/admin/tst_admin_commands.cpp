/*
 * Runs the main window's archive and restore commands by name through the command map, with
 * scripted answers for the save dialog, the open dialog and the yes/no prompt. The first test
 * archives a one-row cash table and then empties the table. It declines one restore and accepts a
 * second, and checks that an accepted restore only records a reopen request. That request's
 * beforeOpening step puts the archive in place while the test holds the connection closed. The
 * second test hands the archive strip a damaged file directly and expects exactly one error
 * prompt.
 */
#include "ShellDesk.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "admin/Services.h"
#include "admin/ui/uArhiv.h"
#include "finance/Services.h"
#include "shell/CommandMap.h"
#include "shell/HourClock.h"
#include "shell/commands/Commands.h"
#include "shell/uMain.h"
#include "store/Query.h"

#include <QApplication>

using testing::scalar;

// The archive and restore commands of the main window, on a database of each engine.
class TestAdminCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void archiveThenRestoreThroughTheCommands()
    {
        testing::OrdersDesk d;
        testing::ShellDesk program(d);
        shell::TsrMain &window = program.window;
        shell::CommandMap &map = program.map;
        // Registers the window's commands in the map, where the map.run calls below find them by
        // name.
        window.buildCommands();

        store::Query(d.t.db(), QStringLiteral("insert into kasa (Suma) values (12345)")).exec();
        const QString archive = d.folder.filePath(QStringLiteral("2026-12-13.srz"));
        // The scripted save dialog returns this path, so the archive lands where the test can look
        // for it.
        d.k.dialogs.saveAnswer = archive;
        QVERIFY(map.run(QStringLiteral("N6Click")));
        QCOMPARE(d.k.dialogs.saves.size(), 1);
        QCOMPARE(d.k.dialogs.saves.first().proposed, archive); // the day's name, in the archive folder
        QVERIFY(QFileInfo::exists(archive));
        QVERIFY(d.k.prompt.shown().isEmpty());

        // Emptying the table means a restored sum of 12345 can only come from the archive.
        store::Query(d.t.db(), QStringLiteral("delete from kasa")).exec();
        // The question first; No leaves everything as it is.
        d.k.prompt.answerNext(false);
        // Declining the question makes the command return false and leaves no reopen request
        // behind.
        QVERIFY(!map.run(QStringLiteral("mnRestoreClick")));
        QVERIFY(!window.reopenRequest());

        d.k.prompt.answerNext(true);
        d.k.dialogs.openAnswer = archive;
        QVERIFY(map.run(QStringLiteral("mnRestoreClick")));
        QVERIFY(window.reopenRequest());
        QCOMPARE(window.reopenRequest()->location, d.t.location());
        QVERIFY(window.reopenRequest()->beforeOpening);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), 0); // proven, not yet replaced

        // The program closes the database, replaces it, and opens it again.
        const auto reopen = *window.reopenRequest();
        // Same sequence the program follows: close the connection, run the replacing step, then
        // open again.
        d.t.disconnect();
        reopen.beforeOpening();
        d.t.reconnect();
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select sum(Suma) from kasa")), 12345);
        QCOMPARE(d.k.prompt.shown().last().text, QStringLiteral("Възстановяването от архива е успешно"));
    }

    void aDamagedArchiveIsRefusedBeforeAnythingCloses()
    {
        testing::OrdersDesk d;
        admin::Services admin(d.t.db(), d.settings, d.workstation, d.folder.path(), d.folder.path(), d.t.location());
        admin::TsrArhiv strip(admin, d.k.kit, nullptr);
        const QString archive = d.folder.filePath(QStringLiteral("broken.srz"));
        QVERIFY(testing::writeFile(archive, "VDRARCH\x1a broken"));
        d.k.dialogs.openAnswer = archive;
        // The strip is built with no window, so the one effect to check is a single error prompt
        // and a false result.
        QVERIFY(!strip.btnRestoreClick());
        QCOMPARE(d.k.prompt.shown().size(), 1);
        QVERIFY(d.k.prompt.shown().first().text.startsWith(QStringLiteral("Грешка при възстановяването!")));
    }
};

VEDRINA_WIDGET_TEST_MAIN(TestAdminCommands)

#include "tst_admin_commands.moc"
