#include "store/LedgerChain.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"
#include "TestDatabase.h"
#include "TestMain.h"

using core::Money;
using store::Currency;
using store::Ledger;
using store::LedgerBreak;
using store::ProfitSource;
using store::Query;
using testing::scalar;

namespace {

const QDate kDay(2026, 3, 7);
const QTime kTime(10, 15, 30);

Money lv(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

// A few rows in each ledger, as the program writes them.
void postSome(store::Database &db)
{
    for (int i = 1; i <= 3; ++i) {
        store::postCashEntry(db, {kDay, kTime, lv("10.5") * i, Currency::Leva, QStringLiteral("Плащане %1").arg(i), 1});
        store::postSupplierEntry(db, {kDay, kTime, -lv("7") * i, Currency::Usd, QStringLiteral("Доставка"), 3});
        store::postClientEntry(db, {kDay, kTime, lv("20") * i, Currency::Eur, QStringLiteral("От поръчка"), 9});
        store::accrueProfit(db, {kDay.addDays(i), ProfitSource::LabourInOrder, Currency::Leva, lv("3") * i});
    }
}

qint64 idAt(store::Database &db, const QString &table, int place)
{
    Query q(db, QStringLiteral("select id from ") + table + QStringLiteral(" order by id"));
    q.exec();
    for (int i = 0; q.next(); ++i)
        if (i == place)
            return q.integer(0);
    return -1;
}

// Every profit row whose digest does not follow from the row before it and its own values.
QList<qint64> profitRowsOutOfChain(store::Database &db)
{
    Query q(db, QStringLiteral("select id, Hash, Data, idNote, idVal, Pech from pech order by id"));
    q.exec();
    QList<qint64> out;
    QString previous;
    while (q.next()) {
        const QStringList content{q.date(2).toString(Qt::ISODate), QString::number(q.integer(3)),
                                  QString::number(q.integer(4)), QString::number(q.money(5).units())};
        if (q.text(1) != store::ledgerDigest(previous, content))
            out << q.integer(0);
        previous = q.text(1);
    }
    return out;
}

QString breaks(const QList<LedgerBreak> &found)
{
    QStringList out;
    for (const LedgerBreak &b : found)
        out << store::ledgerTable(b.ledger) + u':' + QString::number(b.rowId);
    return out.join(u' ');
}

} // namespace

class LedgerChainTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsWrittenByTheProgramVerify()
    {
        testing::MigratedDatabase t;
        QVERIFY(store::verifyLedgers(t.db()).isEmpty()); // empty ledgers are whole
        postSome(t.db());
        // Accruals into days already there change rows in the middle of the profit chain.
        store::accrueProfit(t.db(), {kDay.addDays(1), ProfitSource::LabourInOrder, Currency::Leva, lv("1")});
        store::accrueProfits(t.db(), {{kDay.addDays(2), ProfitSource::LabourInOrder, Currency::Leva, -lv("2")},
                                      {kDay.addDays(2), ProfitSource::FeeInOrder, Currency::Leva, lv("4")}});
        QCOMPARE(breaks(store::verifyLedgers(t.db())), QString());
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa where Hash is null")), qint64(0));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from pech where Hash is null")), qint64(0));
        QCOMPARE(store::ledgerReport({}),
                 QStringLiteral("Записите в касата, задълженията и печалбите не са променяни извън програмата."));
    }

    // A row changed, removed or added by hand breaks the chain at that row (a removed one
    // at the row after it); the other ledgers stay whole.
    void aChangeOutsideTheProgramIsFoundAtItsRow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("place"); // where the break shows, counting rows after the change
        QTest::newRow("cash amount") << "kasa" << "update kasa set Suma = Suma + 1 where id = :id" << 1;
        QTest::newRow("cash ground") << "kasa" << "update kasa set Notes = 'Плащане 9' where id = :id" << 1;
        QTest::newRow("supplier day") << "payments" << "update payments set data = '2026-03-08' where id = :id" << 1;
        QTest::newRow("client party") << "payClient" << "update payClient set idName = 8 where id = :id" << 1;
        QTest::newRow("profit") << "pech" << "update pech set Pech = 0 where id = :id" << 1;
        QTest::newRow("cash removed") << "kasa" << "delete from kasa where id = :id" << 1;
        QTest::newRow("cash hash copied") << "kasa"
                                          << "update kasa set Hash = (select Hash from kasa k where k.id < kasa.id "
                                             "order by k.id desc limit 1) where id = :id"
                                          << 1;
    }
    void aChangeOutsideTheProgramIsFoundAtItsRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, change);
        QFETCH(int, place);
        testing::MigratedDatabase t;
        postSome(t.db());
        const qint64 id = idAt(t.db(), table, 1);
        Query(t.db(), change).bind(QStringLiteral(":id"), id).exec();
        const qint64 expected = change.startsWith(QStringLiteral("delete")) ? idAt(t.db(), table, place) : id;
        QCOMPARE(breaks(store::verifyLedgers(t.db())), table + u':' + QString::number(expected));
        QVERIFY(store::ledgerReport(store::verifyLedgers(t.db())).contains(QString::number(expected)));

        // The program goes on writing: the break stays where it was.
        postSome(t.db());
        QCOMPARE(breaks(store::verifyLedgers(t.db())), table + u':' + QString::number(expected));
    }

    // An accrual into a profit row altered by hand keeps it reported: the program never
    // makes a changed row whole again by writing to it.
    void anAlteredProfitRowStaysReportedAfterAnAccrualIntoIt()
    {
        testing::MigratedDatabase t;
        postSome(t.db());
        const qint64 id = idAt(t.db(), QStringLiteral("pech"), 0);
        Query(t.db(), QStringLiteral("update pech set Pech = Pech + 100 where id = :id")).bind(QStringLiteral(":id"), id).exec();
        store::accrueProfit(t.db(), {kDay.addDays(1), ProfitSource::LabourInOrder, Currency::Leva, lv("1")});
        QCOMPARE(breaks(store::verifyLedgers(t.db())), QStringLiteral("pech:") + QString::number(id));
    }

    // One event's accruals on both sides of a profit row altered by hand, twice into one
    // row and once into a new day: the altered row alone stays out of the chain, every
    // other links on, and the row accrued twice holds both amounts.
    void accrualsAroundAnAlteredProfitRowLeaveOnlyItOutOfTheChain()
    {
        testing::MigratedDatabase t;
        postSome(t.db()); // the labour profit of days 1, 2 and 3: 3, 6 and 9 leva
        const qint64 altered = idAt(t.db(), QStringLiteral("pech"), 1);
        Query(t.db(), QStringLiteral("update pech set Pech = Pech + 100 where id = :id")).bind(QStringLiteral(":id"), altered).exec();
        store::accrueProfits(t.db(), {{kDay.addDays(3), ProfitSource::LabourInOrder, Currency::Leva, lv("2")},
                                      {kDay.addDays(1), ProfitSource::LabourInOrder, Currency::Leva, lv("1")},
                                      {kDay.addDays(4), ProfitSource::LabourInOrder, Currency::Leva, lv("8")},
                                      {kDay.addDays(1), ProfitSource::LabourInOrder, Currency::Leva, lv("4")}});
        QCOMPARE(profitRowsOutOfChain(t.db()), QList<qint64>{altered});
        Query day(t.db(), QStringLiteral("select Pech from pech where Data = :day"));
        day.bind(QStringLiteral(":day"), kDay.addDays(1)).exec();
        QVERIFY(day.next());
        QCOMPARE(day.money(0), lv("8"));
    }

    // Rows already there when the chains began (written by older releases) are chained
    // from the first, and the program's rows link on to them.
    void rowsFromBeforeTheChainsStartThem()
    {
        testing::MigratedDatabase t;
        for (int i = 0; i < 3; ++i) {
            Query(t.db(), QStringLiteral("insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) "
                                         "values (:d, :t, :s, 1, 'старо', 1)"))
                .bind(QStringLiteral(":d"), kDay)
                .bind(QStringLiteral(":t"), kTime)
                .bind(QStringLiteral(":s"), lv("5"))
                .exec();
            Query(t.db(), QStringLiteral("insert into pech (Data, idNote, idVal, Pech) values (:d, 1, 1, :s)"))
                .bind(QStringLiteral(":d"), kDay.addDays(-10 - i))
                .bind(QStringLiteral(":s"), lv("5"))
                .exec();
        }
        QCOMPARE(breaks(store::verifyLedgers(t.db())),
                 QStringLiteral("kasa:%1 pech:%2").arg(idAt(t.db(), QStringLiteral("kasa"), 0)).arg(idAt(t.db(), QStringLiteral("pech"), 0)));
        {
            store::Transaction tx(t.db());
            store::chainLedgers(t.db());
            tx.commit();
        }
        postSome(t.db());
        QCOMPARE(breaks(store::verifyLedgers(t.db())), QString());
    }

    // Workstations posting at once each link to the row before theirs: the chain holds.
    void workstationsPostingAtOnceKeepTheChain()
    {
        testing::MigratedDatabase t;
        const QStringList failures = testing::atTheSameTime(4, [&](int w) {
            auto db = t.connectAgain();
            for (int i = 0; i < 5; ++i)
                store::retryOnConflict(*db, [&] {
                    store::Transaction tx(*db);
                    store::postCashEntry(*db, {kDay, kTime, lv("1"), Currency::Leva, QStringLiteral("w%1").arg(w), w});
                    store::accrueProfit(*db, {kDay, ProfitSource::PartsSale, Currency::Leva, lv("1")});
                    tx.commit();
                });
        });
        QCOMPARE(failures, QStringList());
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa")), qint64(20));
        QCOMPARE(breaks(store::verifyLedgers(t.db())), QString());
    }
};

VEDRINA_TEST_MAIN(LedgerChainTest)
#include "tst_ledger_chain.moc"
