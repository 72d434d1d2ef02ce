/*
 * Checks the public status pages: how tokens are made and checked, how the migration gives tokens
 * to older orders, what a page may show, which orders keep a page file in the folder, and where
 * the web export puts the pages. Orders go straight into the porychka table through insertOrder,
 * with every private field filled, so a page can be searched for leaks. StatusPages reads the
 * orders for a given day. It either renders one page as HTML, or writes and prunes a whole folder
 * and reports written, unchanged and removed counts. WebExport runs the same writing into a status
 * folder beside its own output.
 */
#include "TestDatabase.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "admin/StatusPages.h"
#include "admin/WebExport.h"
#include "core/Clock.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/StatusToken.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

using namespace admin;
using store::Query;

namespace {

// A fixed today, so the day windows below give the same answer on every run; each day the tests
// compute is an offset from it.
const QDate kToday(2026, 12, 13);

// An order with every private detail filled in, so that a page can be searched for them.
void insertOrder(store::Database &db, qint64 number, const QString &token, bool ready, bool paid, const QDate &payDay,
                 int state = 3)
{
    // The received and promised days are fixed, while the ready and paid days are bound below only
    // when they apply; each private text field holds a value that the page test then looks for.
    Query q(db, QStringLiteral("insert into porychka (idPor, PorDate, EndDate, readyDate, payDate, Art, Marka, Model, "
                               "Serial, SaveCode, clientNames, clientAdres, clientPhones, ClientEmail, sumAll, ready, "
                               "payed, porState, StatusToken) values (:n, :received, :promised, :ready, :paid, 'GSM', "
                               "'NOKIA', '3310', 'SN-351234567890123', 'PIN-4711', 'Иван Петров', 'ул. Тайна 7', "
                               "'0888123456', 'ivan@example.com', :sum, :isReady, :isPaid, :state, :token)"));
    q.bind(QStringLiteral(":n"), number)
        .bind(QStringLiteral(":received"), QDate(2026, 12, 1))
        .bind(QStringLiteral(":promised"), QDate(2026, 12, 5))
        .bind(QStringLiteral(":sum"), core::Money::fromUnits(1234500))
        .bind(QStringLiteral(":isReady"), ready)
        .bind(QStringLiteral(":isPaid"), paid)
        .bind(QStringLiteral(":state"), state)
        .bind(QStringLiteral(":token"), token);
    // An order that is not ready gets a null ready day, so its page has no ready day to show.
    if (ready)
        q.bind(QStringLiteral(":ready"), QDate(2026, 12, 4));
    else
        q.bindNull(QStringLiteral(":ready"));
    // An invalid payDay, as passed with {}, stores null, which marks an order that was never paid.
    if (payDay.isValid())
        q.bind(QStringLiteral(":paid"), payDay);
    else
        q.bindNull(QStringLiteral(":paid"));
    q.exec();
}

} // namespace

class StatusPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokensAreRandomBase32AndNeverRepeat()
    {
        // Every token goes into a set, so a repeat among the 2000 would leave fewer than 2000
        // entries.
        QSet<QString> seen;
        // The form is 26 characters from the lowercase base32 alphabet: letters a to z and digits
        // 2 to 7.
        const QRegularExpression form(QStringLiteral("^[a-z2-7]{26}$"));
        for (int i = 0; i < 2000; ++i) {
            const QString token = store::newStatusToken();
            QVERIFY2(form.match(token).hasMatch(), qPrintable(token));
            QVERIFY(store::isStatusToken(token));
            seen.insert(token);
        }
        QCOMPARE(seen.size(), 2000);
        // Each of these must be refused: the empty string, upper case, a digit outside 2 to 7, a
        // string with slashes and dots, and one character too many (27).
        for (const char *wrong : {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxy1", "abc/../../etc/passwd1234",
                                  "abcdefghijklmnopqrstuvwxyz2"})
            QVERIFY2(!store::isStatusToken(QString::fromLatin1(wrong)), wrong);
    }

    // The step that brings the token gives every order received before it one of its
    // own, and the database refuses a second order with the same token.
    void olderOrdersGetTheirTokensAndATokenIsUnique()
    {
        testing::TestDatabase t;
        // Orders are inserted while the schema stands at version 18 and are given no token, so the
        // later migrate() has fifty rows to fill.
        store::Migrator(t.db()).migrateTo(18);
        for (int n = 1; n <= 50; ++n)
            Query(t.db(), QStringLiteral("insert into porychka (idPor, ready, payed) values (:n, false, false)"))
                .bind(QStringLiteral(":n"), n)
                .exec();
        store::Migrator(t.db()).migrate();
        Query q(t.db(), QStringLiteral("select StatusToken from porychka"));
        q.exec();
        QSet<QString> tokens;
        while (q.next()) {
            QVERIFY(store::isStatusToken(q.text(0)));
            tokens.insert(q.text(0));
        }
        // Fifty distinct valid tokens mean that each older order received one of its own.
        QCOMPARE(tokens.size(), 50);
        // Copying an existing token onto order 2 must raise DbError; that error is how the
        // uniqueness of the column shows.
        QVERIFY_THROWS_EXCEPTION(store::DbError,
                                 Query(t.db(), QStringLiteral("update porychka set StatusToken = :t where idPor = 2"))
                                     .bind(QStringLiteral(":t"), *tokens.begin())
                                     .exec());
    }

    // The page tells where the repair stands and nothing of the client or the device.
    void aPageHoldsOnlyTheAllowedFields()
    {
        testing::MigratedDatabase t;
        const QString token = store::newStatusToken();
        // A ready, unpaid order with no paid day keeps a page and shows its ready day.
        insertOrder(t.db(), 7, token, true, false, {});
        const QList<StatusPage> pages = StatusPages(t.db()).pages(kToday);
        QCOMPARE(pages.size(), 1);
        const QString html = QString::fromUtf8(StatusPages::html(pages.first()));
        // The phone, the serial digits, the code, the client's name and address, the e-mail, and
        // the make and model must all stay off the page.
        for (const char *secret : {"0888123456", "351234567890123", "PIN-4711", "Иван", "Тайна", "ivan@example.com",
                                   "NOKIA", "3310"})
            QVERIFY2(!html.contains(QString::fromUtf8(secret)), secret);
        // What must show: the status text for a ready order, the received and ready days in
        // dd.MM.yyyy form, the sum with a decimal comma, the language mark and the viewport tag.
        for (const char *shown : {"Готова за получаване (поправена)", "01.12.2026", "04.12.2026", "123,45 лв.",
                                  "lang=\"bg\"", "name=\"viewport\""})
            QVERIFY2(html.contains(QString::fromUtf8(shown)), shown);
        // Nothing runs and nothing is fetched from elsewhere.
        for (const char *outside : {"<script", "src=", "href=", "@import", "url(", "http"})
            QVERIFY2(!html.contains(QString::fromLatin1(outside), Qt::CaseInsensitive), outside);
    }

    // Which orders keep a page: paid or annulled at most 30 days ago, or not paid at all.
    void pagesAreWrittenAndRemovedByTheirOrdersDays()
    {
        testing::MigratedDatabase t;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("status"));
        struct Case
        {
            const char *name;
            bool ready;
            bool paid;
            QDate payDay;
            int state;
            bool kept;
        };
        // Kept means the page file survives the first write: here the unpaid orders keep theirs,
        // and paid or annulled (state 9) ones keep theirs only while the pay day lies 30 or fewer
        // days back.
        const Case cases[] = {
            {"in the workshop", false, false, {}, 1, true},
            {"ready, unpaid for long", true, false, {}, 3, true},
            {"paid 30 days ago", true, true, kToday.addDays(-30), 3, true},
            {"paid 31 days ago", true, true, kToday.addDays(-31), 3, false},
            {"annulled today", true, true, kToday, 9, true},
            {"annulled 31 days ago", true, true, kToday.addDays(-31), 9, false},
        };
        QStringList tokens;
        for (qsizetype i = 0; i < std::size(cases); ++i) {
            tokens << store::newStatusToken();
            // Order numbers run from 1, one per case, and each case gets a fresh token that names
            // its file.
            insertOrder(t.db(), i + 1, tokens.last(), cases[i].ready, cases[i].paid, cases[i].payDay, cases[i].state);
            // Every order had its page once.
            QDir().mkpath(folder);
            QVERIFY(testing::writeFile(QDir(folder).filePath(tokens.last() + QStringLiteral(".html")), "older"));
        }
        // Files of the folder that are not pages stay whatever they are.
        QVERIFY(testing::writeFile(QDir(folder).filePath(QStringLiteral("index.html")), "the shop's own"));

        const StatusPagesWritten first = StatusPages(t.db()).write(folder, kToday);
        // Four cases keep a page and two lose theirs, which gives these counts; index.html falls
        // into neither, since its name is no token.
        QCOMPARE(first.written, 4);
        QCOMPARE(first.removed, 2);
        for (qsizetype i = 0; i < std::size(cases); ++i)
            QVERIFY2(QFile::exists(QDir(folder).filePath(tokens[i] + QStringLiteral(".html"))) == cases[i].kept,
                     cases[i].name);
        QCOMPARE(testing::readFile(QDir(folder).filePath(QStringLiteral("index.html"))), QByteArray("the shop's own"));

        // Nothing changed: nothing is written again.
        const StatusPagesWritten second = StatusPages(t.db()).write(folder, kToday);
        // Pages whose contents match the files already there count as unchanged instead of
        // written.
        QCOMPARE(second.written, 0);
        QCOMPARE(second.unchanged, 4);
        // A day later the order paid 30 days ago loses its page.
        QCOMPARE(StatusPages(t.db()).write(folder, kToday.addDays(1)).removed, 1);
    }

    // The export writes the pages into "status" beside its file.
    void theWebExportWritesThePagesBesideItsFile()
    {
        testing::MigratedDatabase t;
        QTemporaryDir dir;
        QSettings registry(dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat);
        store::WorkstationSettings workstation(registry, QString());
        workstation.setPublishToInternet(true);
        // A fixed clock at noon on kToday gives the export the same day as the other tests.
        core::FixedClock clock(QDateTime(kToday, QTime(12, 0)));
        // The folder given here is where the status folder is expected to appear, as the check
        // below shows.
        WebExport web(t.db(), workstation, dir.path(), &clock);
        web.setAllMode(true);
        web.setAllOrdersFile(dir.filePath(QStringLiteral("orders.html")));
        const QString token = store::newStatusToken();
        // State 1, not ready and unpaid; it is the only order, so exactly one page is written.
        insertOrder(t.db(), 1, token, false, false, {}, 1);
        const ExportWritten written = web.exportNow();
        QCOMPARE(written.statusFolder, QDir(dir.path()).filePath(QStringLiteral("status")));
        QCOMPARE(written.statusPages.written, 1);
        const QString page = QString::fromUtf8(testing::readFile(
            QDir(written.statusFolder).filePath(token + QStringLiteral(".html"))));
        QVERIFY(page.contains(QStringLiteral("Приета, в ремонт")));
        QVERIFY(page.contains(QStringLiteral("05.12.2026"))); // the promised day, until it is ready
    }
};

VEDRINA_TEST_MAIN(StatusPagesTest)
#include "tst_status_pages.moc"
