/*
 * Tests the quick-services logic directly, without widgets, against a migrated database and a
 * fixed clock. The logic covers recording a sale, choosing lines for a technician, keeping the
 * service catalogue and reading the log of services done. Each Counter builds a fresh database
 * with technicians 2 and 3 and a session for clerk 4 with chosen rights. Sale tests compare every
 * row written to the cash, income, clerk-payment and log tables, and refusal tests check that
 * nothing at all was written. Amounts are stored as integers in ten-thousandths, so 25 appears as
 * 250000.
 */
#include "DeskFixtures.h"
#include "desk/QuickServices.h"
#include "staff/Session.h"
#include "TestMain.h"

using namespace desk;
using testing::kDeskToday;
using testing::money;
using testing::Rows;
using testing::rows;
using testing::scalar;

namespace {

// Every row a sale may write, table by table.
Rows saleRows(store::Database &db)
{
    // Each query is read with its column count and joined into "a|b|…" strings, prefixed by the
    // table name so rows from different tables can be told apart in one list.
    return rows(db, QStringLiteral("select 'kasa', Data, Chas, Suma, idVal, Notes, UserID from kasa order by id"), 7)
        + rows(db, QStringLiteral("select 'prihodi', p.Data, t.Type, p.Suma, coalesce(p.notes, '') from prihodi p "
                                  "join typepr t on t.id = p.TypeID order by p.id"), 5)
        + rows(db, QStringLiteral("select 'paymClerks', idClerk, data, mesec, godina, suma, noPor, "
                                  "case when payed then 'paid' else 'unpaid' end, notes from paymClerks order by id"), 9)
        + rows(db, QStringLiteral("select 'spr_shorts', Service, idClerk, servDate from spr_shorts order by id"), 4);
}

// A rights string with every one of its 42 positions granted.
const QString kAllRights(42, u'1');

// Clears a single right; staff::position is 1-based, hence the minus one.
QString rightsWithout(staff::Right right)
{
    QString rights = kAllRights;
    rights[staff::position(right) - 1] = u'0';
    return rights;
}

// Members are declared after the constructor but still initialised first, so the technicians are
// added to a database that already exists.
struct Counter
{
    explicit Counter(const QString &rights = kAllRights)
        : session{.clerkId = 4, .clerkName = QStringLiteral("Мария Иванова"), .rights = rights}
    {
        testing::addTechnician(t.db(), 2, QStringLiteral("Иван"));
        testing::addTechnician(t.db(), 3, QStringLiteral("Петър"));
    }

    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 30, 15))};
    staff::Session session;
    QuickServices quick{t.db(), clock, session};
};

// Builds a sale line with an empty technician name, which record does not need.
QuickLine line(qint64 technician, const char *service, const char *price, const char *share)
{
    return {technician, QString(), QString::fromUtf8(service), money(price), money(share)};
}

} // namespace

class QuickServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSaleWritesItsRows_data()
    {
        QTest::addColumn<QList<QuickLine>>("lines");
        QTest::addColumn<QString>("total");
        QTest::addColumn<Rows>("expected");
        // Expected cash row: the fixed clock's day and time, currency 1, and clerk 4 from the
        // session.
        const QString cash = QStringLiteral("kasa|2026-12-13|10:30:15|%1|1|от извършени услуги|4");
        const QString income = QStringLiteral("prihodi|2026-12-13|Услуги|%1|");
        // Clerk earnings are filed under the clock's month 12 and year 2026, unpaid, with noPor
        // written as the text null.
        const QString earning = QStringLiteral("paymClerks|%1|2026-12-13|12|2026|%2|null|unpaid|От услуги");
        // Totals 10 + 15 = 25; only the first line carries a share, 4, stored as 40000.
        const QList<QuickLine> twoLines{line(2, "Смяна стъкло", "10", "4"), line(3, "Ъпдейт \"FW\"", "15", "0")};
        const Rows log{QStringLiteral("spr_shorts|Смяна стъкло|2|2026-12-13"),
                       QStringLiteral("spr_shorts|Ъпдейт \"FW\"|3|2026-12-13")};
        // The second line has no share: it earns nothing, and is logged all the same.
        QTest::newRow("the lines' total") << twoLines << "25"
                                          << Rows{cash.arg(250000), income.arg(250000), earning.arg(2).arg(40000)} + log;
        // The cash and the income take the total as overwritten; the shares stay.
        QTest::newRow("an overwritten total") << twoLines << "20"
                                              << Rows{cash.arg(200000), income.arg(200000), earning.arg(2).arg(40000)} + log;
        // A confirmed zero total writes no cash or income rows, but the technician's share and the
        // log are still written.
        QTest::newRow("a zero total, confirmed") << twoLines << "0" << Rows{earning.arg(2).arg(40000)} + log;
        // Lines of the same technician are not merged: 2.25 and 1 give two earnings rows, 22500
        // and 10000.
        QTest::newRow("the same technician twice")
            << QList<QuickLine>{line(3, "А", "7.5", "2.25"), line(3, "Б", "2.5", "1")} << "10"
            << Rows{cash.arg(100000), income.arg(100000), earning.arg(3).arg(22500), earning.arg(3).arg(10000),
                    QStringLiteral("spr_shorts|А|3|2026-12-13"), QStringLiteral("spr_shorts|Б|3|2026-12-13")};
    }

    void aSaleWritesItsRows()
    {
        QFETCH(QList<QuickLine>, lines);
        QFETCH(QString, total);
        QFETCH(Rows, expected);
        Counter c;
        // Passing the zero-total key up front confirms that question, so the zero-total row
        // succeeds without a second call.
        QVERIFY(c.quick.record({lines, core::Money::parse(total)}, {QuickServices::zeroTotalKey()}).ok());
        QCOMPARE(saleRows(c.t.db()), expected);
    }

    void aSecondSaleFindsTheIncomeTypeItMade()
    {
        Counter c;
        QVERIFY(c.quick.record({{line(2, "А", "5", "0")}, money("5")}).ok());
        QVERIFY(c.quick.record({{line(2, "А", "5", "0")}, money("5")}).ok());
        // The income type created by the first sale is reused, so two sales leave a single type.
        QCOMPARE(scalar(c.t.db(), QStringLiteral("select count(*) from typepr")), qint64(1));
        QCOMPARE(scalar(c.t.db(), QStringLiteral("select count(*) from prihodi")), qint64(2));
    }

    void aRefusedSaleWritesNothing_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QList<QuickLine>>("lines");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("confirm");
        const QList<QuickLine> one{line(2, "А", "5", "1")};
        // Each row names the field the error points at and, where the refusal is only a question,
        // the key that would confirm it.
        QTest::newRow("no lines") << kAllRights << QList<QuickLine>{} << "5" << "" << "lines" << "";
        QTest::newRow("a negative total") << kAllRights << one << "-0.01" << "" << "total" << "";
        QTest::newRow("nothing readable as total") << kAllRights << one << "" << "" << "total" << "";
        // A zero total without its key is refused as a question rather than an error, and carries
        // the key to confirm it.
        QTest::newRow("a zero total, not confirmed")
            << kAllRights << one << "0" << "Oбщата сума е нулева, желаете ли да продължите?" << "total"
            << QuickServices::zeroTotalKey();
        // The rights refusal points at no field.
        QTest::newRow("a clerk who may not take orders") << rightsWithout(staff::Right::NewOrders) << one << "5"
                                                         << "Нямате право на това действие!" << "" << "";
    }

    void aRefusedSaleWritesNothing()
    {
        QFETCH(QString, rights);
        QFETCH(QList<QuickLine>, lines);
        QFETCH(QString, total);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, confirm);
        Counter c(rights);
        // No confirmations are passed here, so any question counts as a refusal.
        const auto refused = c.quick.record({lines, core::Money::parse(total)});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, text);
        QCOMPARE(refused.error().field, field);
        QCOMPARE(refused.error().confirm, confirm);
        QCOMPARE(saleRows(c.t.db()), Rows{});
    }

    void aPickNeedsATechnicianAndTakesEveryService()
    {
        const QList<QuickService> three{{1, QStringLiteral("А"), money("1"), money("0")},
                                        {2, QStringLiteral("Б"), money("2"), money("1")},
                                        {3, QStringLiteral("В"), money("3"), money("2")}};
        // Technician 0 means none was chosen.
        const auto refused = QuickServices::pick(0, QString(), three);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().field, QStringLiteral("technician"));
        const auto lines = QuickServices::pick(3, QStringLiteral("Петър"), three);
        QVERIFY(lines.ok());
        QCOMPARE(lines->size(), 3);
        for (const QuickLine &l : *lines)
            QCOMPARE(l.technician, qint64(3));
        // Each picked line copies the catalogue entry's name and amounts and adds the technician's
        // id and name.
        QCOMPARE(lines->at(2), (QuickLine{3, QStringLiteral("Петър"), QStringLiteral("В"), money("3"), money("2")}));
        // The total is the sum of the client prices, 1 + 2 + 3 = 6; shares do not count.
        QCOMPARE(QuickServices::total(*lines), money("6"));
    }

    void theCatalogueChecksWhatItStores_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clientPrice");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        const QString badName = QStringLiteral("Не сте въвели име на услугата или така услуга вече е въведена!");
        const QString badPrice = QStringLiteral("Цената към клиент трябва да е положително число!");
        QTest::newRow("a blank name") << "   " << "5" << "0" << badName << "name";
        // The duplicate check trims the name and ignores case.
        QTest::newRow("a name already there, in another case") << "  смяна СТЪКЛО " << "5" << "0" << badName << "name";
        QTest::newRow("no price to the client") << "Нова" << "0" << "0" << badPrice << "clientPrice";
        QTest::newRow("a negative price, pasted") << "Нова" << "-3" << "0" << badPrice << "clientPrice";
        QTest::newRow("a negative share") << "Нова" << "3" << "-1"
                                          << "Цената към техник не може да е отрицателно число!" << "technicianShare";
    }

    void theCatalogueChecksWhatItStores()
    {
        QFETCH(QString, name);
        QFETCH(QString, clientPrice);
        QFETCH(QString, share);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Counter c;
        // Seeds one service so the duplicate row has a name to clash with; id 0 means a new
        // service.
        QVERIFY(c.quick.save({0, QStringLiteral("Смяна стъкло"), money("10"), money("4")}).ok());
        const auto before = c.quick.catalogue();
        const auto refused = c.quick.save({0, name, money(clientPrice.toLatin1()), money(share.toLatin1())});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, text);
        QCOMPARE(refused.error().field, field);
        // A refused save leaves the catalogue exactly as before.
        QCOMPARE(c.quick.catalogue(), before);
    }

    void theCatalogueKeepsTrimmedNamesAndOnlyItsEditorsChangeIt()
    {
        Counter c;
        // save returns the new service's id, used below to edit it.
        const auto first = c.quick.save({0, QStringLiteral("  Смяна 'стъкло'  "), money("10"), money("4")});
        const auto second = c.quick.save({0, QStringLiteral("Ъпдейт"), money("15"), money("0")});
        QVERIFY(first.ok() && second.ok());
        // A service keeps its own name when only its prices change.
        QVERIFY(c.quick.save({*first, QStringLiteral("Смяна 'стъкло'"), money("12"), money("5")}).ok());
        QCOMPARE(c.quick.catalogue(),
                 (QList<QuickService>{{*first, QStringLiteral("Смяна 'стъкло'"), money("12"), money("5")},
                                      {*second, QStringLiteral("Ъпдейт"), money("15"), money("0")}}));
        // Renaming to another's name is refused.
        QVERIFY(!c.quick.save({*second, QStringLiteral("СМЯНА 'СТЪКЛО'"), money("15"), money("0")}).ok());

        // A separate counter, with its own database, whose clerk lacks the catalogue-editing
        // right; save and remove are refused even when the removal is confirmed.
        Counter reader(rightsWithout(staff::Right::EditCatalogues));
        QVERIFY(!reader.quick.mayEdit());
        QVERIFY(!reader.quick.save({0, QStringLiteral("Х"), money("1"), money("0")}).ok());
        QVERIFY(!reader.quick.remove({1}, {QuickServices::removeKey()}).ok());

        // Removing asks first.
        const auto asked = c.quick.remove({*first});
        // Without the remove key the call only asks, returns that key as the confirmation, and
        // deletes nothing.
        QVERIFY(!asked.ok());
        QCOMPARE(asked.error().confirm, QuickServices::removeKey());
        QCOMPARE(c.quick.catalogue().size(), 2);
        QVERIFY(c.quick.remove({*first}, {QuickServices::removeKey()}).ok());
        QCOMPARE(c.quick.catalogue().size(), 1);
    }

    void theLogIsReadByPeriodAPageAtATime()
    {
        Counter c;
        const auto logged = [&](const char *service, const QDate &day, qint64 clerk) {
            store::Query(c.t.db(), QStringLiteral("insert into spr_shorts (Service, idClerk, servDate) "
                                                  "values (:s, :c, :d)"))
                .bind(QStringLiteral(":s"), QString::fromUtf8(service))
                .bind(QStringLiteral(":c"), clerk)
                .bind(QStringLiteral(":d"), day)
                .exec();
        };
        // Only the three rows dated 1 to 13 December fall inside the period; the first and last
        // lie outside it.
        logged("преди", QDate(2026, 11, 30), 2);
        logged("Б", QDate(2026, 12, 5), 3);
        logged("А", QDate(2026, 12, 1), 2);
        logged("В", QDate(2026, 12, 5), 99); // a clerk no longer there
        logged("след", QDate(2026, 12, 14), 2);
        const QDate from(2026, 12, 1), until(2026, 12, 13);
        // Reads pages of two: the first call returns two rows, and passing the last row read
        // continues after it, giving the one left.
        QList<QuickServiceDone> read = c.quick.done(from, until, nullptr, 2);
        QCOMPARE(read.size(), 2);
        read += c.quick.done(from, until, &read.last(), 2);
        QCOMPARE(read.size(), 3);
        QStringList seen;
        for (const QuickServiceDone &d : read)
            seen << d.service + u'|' + d.day.toString(Qt::ISODate) + u'|' + d.technician;
        // Rows come by day, and the two rows of 5 December in the order they were inserted; a
        // clerk id with no technician gives an empty name.
        QCOMPARE(seen, (QStringList{"А|2026-12-01|Иван", "Б|2026-12-05|Петър", "В|2026-12-05|"}));
        // Either end may be left out.
        QCOMPARE(c.quick.done({}, QDate(2026, 11, 30), nullptr, 10).size(), 1);
        QCOMPARE(c.quick.done(QDate(2026, 12, 2), {}, nullptr, 10).size(), 3);
    }
};

VEDRINA_TEST_MAIN(QuickServicesTest)

#include "tst_quick_services.moc"
