/*
 * Checks WebExport, which writes orders to files for publishing. It covers the all-orders file in
 * all mode, one file per ticked client in client mode, the stored client list, the twice-daily
 * schedule and the report of a failed scheduled run. Each test builds a Publishing fixture: a
 * migrated database with two registered firms and six orders, workstation settings with publishing
 * on, and a WebExport working in a temporary folder. The modes and file paths are set first. Then
 * exportNow() or exportOnHour() runs, and the written files are read back to see which orders they
 * list.
 */
#include "TestDatabase.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "admin/WebExport.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace admin;
using store::Query;

namespace {

// One order row of the fixture; its number also sets its serial, its sum and its ready day.
struct Order
{
    int number;
    const char *client;
    bool ready;
    bool paid;
};

// Two firms with orders in every state, and a workstation publishing from a folder of its own.
struct Publishing
{
    testing::MigratedDatabase t;
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{settings, QString()};
    // Declared after the database, the settings and the folder, so those already exist when it is
    // built from them.
    WebExport web{t.db(), workstation, dir.path()};

    Publishing()
    {
        workstation.setPublishToInternet(true);
        for (const char *firm : {"Алфа ООД", "Бета ЕООД"})
            Query(t.db(), QStringLiteral("insert into firms (Name) values (:name)"))
                .bind(QStringLiteral(":name"), QString::fromUtf8(firm))
                .exec();
        // Only orders 1, 4, 5 and 6 are ready and unpaid; 2 is paid and 3 is not ready. Order 5
        // names the first firm in a different letter case, and order 6 names no registered firm.
        const Order orders[] = {{1, "Алфа ООД", true, false},  {2, "Алфа ООД", true, true},
                                {3, "Алфа ООД", false, false}, {4, "Бета ЕООД", true, false},
                                {5, "алфа ооД", true, false},  {6, "Гама", true, false}};
        for (const Order &o : orders)
            Query(t.db(), QStringLiteral("insert into porychka (idPor, Art, Marka, Model, Serial, sumAll, readyDate, "
                                         "clientNames, ready, payed) values (:id, 'GSM', 'Нокиа', '3310', :serial, "
                                         ":sum, :day, :client, :ready, :paid)"))
                .bind(QStringLiteral(":id"), o.number)
                .bind(QStringLiteral(":serial"), QStringLiteral("SN-%1").arg(o.number))
                .bind(QStringLiteral(":sum"), core::Money::fromUnits(123450 * o.number))
                .bind(QStringLiteral(":day"), QDate(2026, 12, o.number))
                .bind(QStringLiteral(":client"), QString::fromUtf8(o.client))
                .bind(QStringLiteral(":ready"), o.ready)
                .bind(QStringLiteral(":paid"), o.paid)
                .exec();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
};

// The order numbers a written file lists, by the serials it holds.
QList<int> listedOrders(const QString &path)
{
    const QString text = QString::fromUtf8(testing::readFile(path));
    QList<int> found;
    // Only numbers 1 to 6 exist in the fixture, so these are the only ones looked for.
    for (int n = 1; n <= 6; ++n)
        if (text.contains(QStringLiteral("SN-%1<").arg(n)))
            found.append(n);
    return found;
}

} // namespace

class WebExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // asHtml gives a name with no extension .html, swaps any other extension for .html, keeps .htm
    // and .html in any letter case, and looks for the extension only in the file name, not in the
    // folder.
    void aFileChosenWithTheHtmlFilterEndsInHtml_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no extension") << "/srv/www/index" << "/srv/www/index.html";
        QTest::newRow("php") << "/srv/www/orders.php" << "/srv/www/orders.html";
        QTest::newRow("htm") << "/srv/www/orders.htm" << "/srv/www/orders.htm";
        QTest::newRow("upper case") << "/srv/www/ORDERS.HTML" << "/srv/www/ORDERS.HTML";
        QTest::newRow("dotted folder") << "/srv/www.site/orders" << "/srv/www.site/orders.html";
    }
    void aFileChosenWithTheHtmlFilterEndsInHtml()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QCOMPARE(WebExport::asHtml(chosen), stored);
    }

    // The all-orders file: what the extension asks for, only ready and unpaid orders.
    void theAllOrdersFileIsWrittenByItsExtension_data()
    {
        // mark is a piece of markup the written file must hold: xml gives a grid, htm and html in
        // any case give a table, and txt writes no file at all.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mark"); // empty: nothing written
        QTest::newRow("xml") << "orders.xml" << "<grid>";
        QTest::newRow("htm") << "orders.htm" << "<table";
        QTest::newRow("HTML") << "orders.HTML" << "<table";
        QTest::newRow("txt") << "orders.txt" << "";
    }
    void theAllOrdersFileIsWrittenByItsExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, mark);
        Publishing p;
        p.web.setAllMode(true);
        p.web.setAllOrdersFile(p.path(name));
        const ExportWritten written = p.web.exportNow();
        // An extension with no format writes nothing and reports no file.
        if (mark.isEmpty()) {
            QVERIFY(written.files.isEmpty());
            QVERIFY(!QFile::exists(p.path(name)));
            return;
        }
        QCOMPARE(written.files, QStringList{p.path(name)});
        QVERIFY(QString::fromUtf8(testing::readFile(p.path(name))).contains(mark));
        // Whatever the format, the file lists only the ready, unpaid orders, including the one
        // that belongs to no registered firm.
        QCOMPARE(listedOrders(p.path(name)), (QList<int>{1, 4, 5, 6}));
    }

    void withNoOrderToListAnOlderFileStays()
    {
        Publishing p;
        // Marking every order paid leaves nothing to list.
        Query(p.t.db(), QStringLiteral("update porychka set payed = true")).exec();
        p.web.setAllMode(true);
        p.web.setAllOrdersFile(p.path(QStringLiteral("orders.html")));
        QVERIFY(testing::writeFile(p.path(QStringLiteral("orders.html")), "earlier"));
        // With nothing to list, no file is reported and the earlier contents are left as they
        // were.
        QVERIFY(p.web.exportNow().files.isEmpty());
        QCOMPARE(testing::readFile(p.path(QStringLiteral("orders.html"))), QByteArray("earlier"));
    }

    // Each ticked client gets exactly its own orders (its name in any case); an unticked
    // one, or one whose folder is gone, gets nothing.
    void eachTickedClientGetsItsOwnOrders()
    {
        Publishing p;
        p.web.setClientMode(true);
        QList<ExportClient> clients = p.web.clients();
        // There is one client per registered firm, two here, in the order the test ticks them.
        QCOMPARE(clients.size(), 2);
        clients[0].path = p.path(QStringLiteral("alfa.html"));
        clients[0].exported = true;
        clients[1].path = p.path(QStringLiteral("beta.xml"));
        clients[1].exported = true;
        p.web.storeClients(clients);

        QCOMPARE(p.web.exportNow().files, (QStringList{clients[0].path, clients[1].path}));
        // The first firm gets order 1 and also order 5, whose name differs only in case; order 6
        // goes into neither client file.
        QCOMPARE(listedOrders(clients[0].path), (QList<int>{1, 5}));
        QCOMPARE(listedOrders(clients[1].path), (QList<int>{4}));

        // The client list outlives the screen and the program: it is read from its file.
        WebExport again(p.t.db(), p.workstation, p.dir.path());
        QCOMPARE(again.clients(), clients);
    }

    // Switching the client mode on: a new firm joins unticked, a client whose folder is
    // gone is unticked, a damaged list is made again from the register.
    void theClientListFollowsTheRegisterAndTheFolders()
    {
        Publishing p;
        QList<ExportClient> clients = p.web.clients();
        // The first path points into a folder that does not exist; the second lies in the
        // temporary folder itself.
        clients[0] = {.client = clients[0].client, .path = p.path(QStringLiteral("gone/alfa.html")), .exported = true};
        clients[1] = {.client = clients[1].client, .path = p.path(QStringLiteral("beta.html")), .exported = true};
        p.web.storeClients(clients);
        Query(p.t.db(), QStringLiteral("insert into firms (Name) values ('Делта АД')")).exec();

        const QList<ExportClient> now = p.web.clients();
        QCOMPARE(now.size(), 3);
        // The client whose folder is gone is unticked, but its path is kept.
        QCOMPARE(now[0].exported, false);
        QCOMPARE(now[0].path, clients[0].path);
        QCOMPARE(now[1], clients[1]);
        // The newly registered firm comes last, with no path and unticked.
        QCOMPARE(now[2], (ExportClient{.client = QStringLiteral("Делта АД"), .path = QString(), .exported = false}));

        // Overwriting the list file with text that is no list makes clients() rebuild it from the
        // firms register, with every client unticked.
        QVERIFY(testing::writeFile(p.path(WebExport::clientListName()), "damaged"));
        QCOMPARE(p.web.clients().size(), 3);
        QVERIFY(std::ranges::none_of(p.web.clients(), [](const ExportClient &c) { return c.exported; }));
    }

    // The schedule: only choice 1, only at 12 and 18 o'clock, only while publishing.
    void theScheduleExportsAtNoonAndSix_data()
    {
        QTest::addColumn<bool>("publishing");
        QTest::addColumn<int>("schedule");
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("runs");
        // Schedule 0 does not run; schedule 1 runs at 12 and 18 but not at 13, and nothing runs
        // while publishing is off.
        QTest::newRow("choice 0 at 12") << true << 0 << 12 << false;
        QTest::newRow("choice 1 at 12") << true << 1 << 12 << true;
        QTest::newRow("choice 1 at 13") << true << 1 << 13 << false;
        QTest::newRow("choice 1 at 18") << true << 1 << 18 << true;
        QTest::newRow("publishing off") << false << 1 << 12 << false;
    }
    void theScheduleExportsAtNoonAndSix()
    {
        QFETCH(bool, publishing);
        QFETCH(int, schedule);
        QFETCH(int, hour);
        QFETCH(bool, runs);
        Publishing p;
        p.web.setAllMode(true);
        p.web.setAllOrdersFile(p.path(QStringLiteral("orders.html")));
        p.web.setSchedule(schedule);
        // Publishing is set after the fixture turned it on, so that the last row can turn it off.
        p.workstation.setPublishToInternet(publishing);
        QCOMPARE(p.web.exportOnHour(hour), runs);
        // The file exists exactly when the hour ran an export.
        QCOMPARE(QFile::exists(p.path(QStringLiteral("orders.html"))), runs);
    }

    // A scheduled export that cannot write says so on the screen, and nobody is asked.
    void aFailedScheduledExportIsKeptForTheScreen()
    {
        Publishing p;
        p.web.setAllMode(true);
        p.web.setAllOrdersFile(p.path(QStringLiteral("orders.html")));
        // A folder with the file's name makes the write fail.
        QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("orders.html"))); // a folder where the file goes
        p.web.setSchedule(WebExport::kTwiceADay);
        // The hour still counts as run, even though the write failed.
        QVERIFY(p.web.exportOnHour(12));
        // The failure is kept as text for the screen; it begins with the scheduled-run heading for
        // 12:00 and lacks the phrase that reports written files.
        QVERIFY(p.web.lastScheduled().startsWith(QStringLiteral("Автоматичен експорт в 12:00: ")));
        QVERIFY(!p.web.lastScheduled().contains(QStringLiteral("записани файлове")));
    }

    // The modes exclude each other, and a file whose folder is gone is forgotten.
    void theChoicesAreMadeWhole()
    {
        Publishing p;
        // Turning one mode on turns the other off, whichever order the calls come in.
        p.web.setAllMode(true);
        p.web.setClientMode(true);
        QVERIFY(!p.web.allMode());
        p.web.setAllMode(true);
        QVERIFY(!p.web.clientMode());
        p.web.setAllOrdersFile(p.path(QStringLiteral("gone/orders.html")));
        // initialise() drops the all-orders file because its folder does not exist.
        p.web.initialise();
        QCOMPARE(p.web.allOrdersFile(), QString());
    }
};

VEDRINA_TEST_MAIN(WebExportTest)
#include "tst_web_export.moc"
