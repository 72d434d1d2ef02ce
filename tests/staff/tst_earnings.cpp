/*
 * Tests Earnings, which writes clerks' pay rows into paymClerks and stamps them from the clock it
 * is given. post adds one row per call, ofOrder sums the rows of one order, and reverseOrder
 * offsets that sum a single time. rows() reads the table back in insertion order so each test can
 * check exactly what was written.
 */
#include "core/Clock.h"
#include "staff/Earnings.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "TestMain.h"

using core::Money;
using staff::EarningOrigin;
using staff::Earnings;

namespace {

// Fixed so every row's day, month and year can be compared with exact values.
const core::FixedClock kClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));

// Used only on literals that parse; the result is dereferenced directly.
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

struct Row
{
    qint64 clerk;
    QDate day;
    qint64 month;
    qint64 year;
    Money amount;
    QVariant order;
    bool paid;
    QString notes;
};

QList<Row> rows(store::Database &db)
{
    store::Query q(db, QStringLiteral("select idClerk, data, mesec, godina, suma, noPor, payed, notes from paymClerks "
                                      "order by id"));
    q.exec();
    QList<Row> out;
    while (q.next())
        out.append({q.integer(0), q.date(1), q.integer(2), q.integer(3), q.money(4),
                    q.isNull(5) ? QVariant() : QVariant(q.integer(5)), q.boolean(6), q.text(7)});
    return out;
}

} // namespace

class EarningsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachOriginWritesItsRow_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<bool>("withOrder");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("notes");
        // stored is the amount the row should hold when 12.5 is posted: advances and deductions
        // become negative. Deduction and Bonus take their notes from the reason; the other origins
        // carry a fixed text.
        QTest::newRow("order reported") << int(EarningOrigin::OrderReported) << true << "" << "12.50" << "От поръчка";
        QTest::newRow("quick service") << int(EarningOrigin::QuickService) << false << "" << "12.50" << "От услуги";
        QTest::newRow("advance paid out") << int(EarningOrigin::Advance) << false << "" << "-12.50" << "Аванс";
        QTest::newRow("deduction") << int(EarningOrigin::Deduction) << false << "Счупен дисплей" << "-12.50"
                                   << "Счупен дисплей";
        QTest::newRow("bonus") << int(EarningOrigin::Bonus) << false << "Награда" << "12.50" << "Награда";
        QTest::newRow("warranty correction") << int(EarningOrigin::WarrantyCorrection) << true << "" << "12.50"
                                             << "Корекция гаранционна поръчка";
    }
    void eachOriginWritesItsRow()
    {
        QFETCH(int, origin);
        QFETCH(bool, withOrder);
        QFETCH(QString, reason);
        QFETCH(QString, stored);
        QFETCH(QString, notes);
        testing::MigratedDatabase t;
        Earnings earnings(t.db(), kClock);
        // Order 77 is passed only where the row expects one.
        earnings.post({EarningOrigin(origin), 4, money("12.5"), withOrder ? std::optional<qint64>(77) : std::nullopt,
                       reason});
        const QList<Row> written = rows(t.db());
        QCOMPARE(written.size(), 1);
        const Row &r = written[0];
        QCOMPARE(r.clerk, qint64(4));
        QCOMPARE(r.day, kClock.today());
        QCOMPARE(r.month, qint64(12));
        QCOMPARE(r.year, qint64(2026));
        QCOMPARE(r.amount, money(stored.toUtf8().constData()));
        QCOMPARE(r.order, withOrder ? QVariant(qint64(77)) : QVariant());
        // A new row always starts unpaid.
        QCOMPARE(r.paid, false);
        QCOMPARE(r.notes, notes);
    }

    void anAnnulledOrderTakesBackWhatItGave()
    {
        testing::MigratedDatabase t;
        Earnings earnings(t.db(), kClock);
        // Order 77 has no rows yet, so there is nothing to reverse and false comes back.
        QVERIFY(!earnings.reverseOrder(77, 4)); // nothing earned: nothing written
        earnings.post({EarningOrigin::OrderReported, 4, money("30"), 77});
        earnings.post({EarningOrigin::WarrantyCorrection, 4, money("-5.25"), 77});
        earnings.post({EarningOrigin::OrderReported, 4, money("99"), 78});
        // 30 plus -5.25 gives 24.75; the 99 posted to order 78 is not counted.
        QCOMPARE(earnings.ofOrder(77), money("24.75"));
        QVERIFY(earnings.reverseOrder(77, 4));
        // The reversal is a single row of -24.75, which brings order 77 back to zero.
        QCOMPARE(rows(t.db()).last().amount, money("-24.75"));
        QCOMPARE(rows(t.db()).last().notes, QStringLiteral("Анулирана поръчка"));
        QCOMPARE(earnings.ofOrder(77), Money());
        QVERIFY(!earnings.reverseOrder(77, 4)); // once only
        // Three posts and one reversal.
        QCOMPARE(rows(t.db()).size(), 4);
    }

    void aRowJoinsItsEventAndGoesWithIt()
    {
        testing::MigratedDatabase t;
        Earnings earnings(t.db(), kClock);
        {
            store::Transaction event(t.db());
            // post writes inside the caller's open transaction instead of committing on its own.
            earnings.post({EarningOrigin::OrderReported, 4, money("30"), 77});
            // the event fails before its commit
        }
        // Without a commit the transaction ends and the posted row goes with it.
        QVERIFY(rows(t.db()).isEmpty());
    }
};

VEDRINA_TEST_MAIN(EarningsTest)

#include "tst_earnings.moc"
