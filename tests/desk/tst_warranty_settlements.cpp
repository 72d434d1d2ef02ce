/*
 * Tests the settlement of a guarantor's warranty claim at the desk, on a Closing fixture in which
 * one guarantor order is worked and reported before each test. A settlement takes the parts and
 * labour the guarantor accepted. The tests compare the rows it adds with expected row texts, then
 * check the guarantor's balance, the profit of sources 2 and 4 and the stored claim. Other tests
 * cover the confirmation a different total needs, refusals that must write nothing, rollback after
 * an injected failure, the lists of claims, and two workstations settling the same claim at once.
 */
#include "ClosingDesk.h"
#include "desk/WarrantySettlements.h"
#include "store/Postings.h"
#include "TestMain.h"

#include <QAtomicInt>

using namespace desk;
using core::Money;
using store::Query;
using testing::Closing;
using testing::lv;
using testing::Rows;
using testing::scalar;

namespace {

// When the technician's share for the order is paid: never, before the settlement or after it; the
// data rows carry it as an int.
enum class Paid { Never, Before, After };

// A guarantor's order reported: the parts (30.00 at cost), labour 25.50 claimed from the
// guarantor, the technician (30 %) paid 8.00 for it, the guarantor charged 38.00.
struct Desk : Closing
{
    // Built after the Closing base, whose database, clock and session it uses.
    WarrantySettlements settlements{t.db(), k.clock, k.session};
    qint64 n = 0;

    // worked gives the new order's number; a failed report stops the whole run, since no test can
    // go on without a claim.
    Desk()
    {
        n = worked(testing::WarrantyType::Guarantor, QStringLiteral("Иван"), 2);
        if (!services.closing.report(reportOf(n)).ok())
            qFatal("the guarantor's order was not reported");
    }

    // The newest claim, which is the one the constructor's report made unless a test has reported
    // another order since.
    qint64 claimId() { return scalar(t.db(), QStringLiteral("select max(id) from otchet_warranties")); }
    // Amount texts such as "25.50" go through lv into Money.
    Settlement settlement(const char *parts, const char *labour) { return {claimId(), lv(parts), lv(labour)}; }
    void pay() { QVERIFY(services.closing.pay(paymentOf(n)).ok()); }
    Money guarantorBalance() { return store::supplierBalance(t.db(), guarantor, store::Currency::Leva); }
    // Sums the profit rows of one source; coalesce turns no rows into 0, and a query with no
    // result gives a zero Money.
    Money profitOf(int source)
    {
        Query q(t.db(), QStringLiteral("select coalesce(sum(Pech), 0) from pech where idNote = :s"));
        q.bind(QStringLiteral(":s"), source).exec();
        return q.next() ? q.money(0) : Money();
    }
};

// The rows the settlement added or changed, in text order.
Rows added(const Rows &before, const Rows &after)
{
    // A row the settlement changed shows as its new text, since its old text was already in
    // before; a new row identical to an existing one is not counted.
    Rows out;
    for (const QString &row : after)
        if (!before.contains(row))
            out << row;
    out.sort();
    return out;
}

// Templates of the expected rows: %1 takes the amount in ten-thousandths (555000 is 55.50), and
// the parts in braces are left for the fixture's expected, which gets the order number.
const QString kCash = QStringLiteral("kasa: 2026-12-13|%1|1|Отчет гаранционна поръчка №{n}|1");
const QString kSettled = QStringLiteral("payments: 2026-12-13|%1|1|Погасяване задължение по поръчка №{n}|{g}");
const QString kCorrected = QStringLiteral("payments: 2026-12-13|%1|1|Корекция задължение по поръчка №{n}|{g}");
const QString kShare = QStringLiteral("paymClerks: {t}|2026-12-13|12|2026|%1|{n}|0|Корекция гаранционна поръчка");
const QString kProfit = QStringLiteral("pech: 2026-12-13|4|1|%1");
// The claim row keeps the claimed 30.00 parts and 25.50 labour in every case and reads as settled.
const QString kClaim = QStringLiteral("claim: {n}|{g}|300000|255000|settled|1");

} // namespace

class WarrantySettlementsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the accepted parts and labour, the technician's percentage and activity, when
    // he is paid, the rows the settlement adds and the expected total profit.
    void aSettlementWritesItsRows_data()
    {
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("labour");
        QTest::addColumn<int>("percent"); // of the technician; -1 leaves his 30 %
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("paid");
        QTest::addColumn<QStringList>("rows"); // added by the settlement
        QTest::addColumn<QString>("profit");   // sources 2 and 4 together once all is done

        // 55.50 in cash closes the 38.00 charged: 17.50 comes back as a correction.
        QTest::newRow("as claimed") << "30" << "25.50" << -1 << true << int(Paid::Before)
                                    << QStringList{kCash.arg(555000), kSettled.arg(555000), kCorrected.arg(-175000), kClaim}
                                    << "17.50";
        // Parts at 20.00 against their 30.00 cost add a profit row of -10.00; cash of 45.50 less
        // the 38.00 charged leaves a correction of -7.50.
        QTest::newRow("parts only") << "20" << "25.50" << -1 << true << int(Paid::Before)
                                    << QStringList{kCash.arg(455000), kSettled.arg(455000), kCorrected.arg(-75000),
                                                   kProfit.arg(-100000), kClaim}
                                    << "7.50";
        // His share of 20.00 is 6.00: 2.00 less than the 8.00 paid for the order.
        QTest::newRow("less labour, paid before") << "30" << "20" << -1 << true << int(Paid::Before)
                                                  << QStringList{kShare.arg(-20000), kCash.arg(500000), kSettled.arg(500000),
                                                                 kCorrected.arg(-120000), kProfit.arg(-35000), kClaim}
                                                  << "14.00";
        // Same amounts as the row before, but paying after the settlement moves 2.00 out of the
        // profit row written here (-5.50 instead of -3.50) while the total stays 14.00.
        QTest::newRow("less labour, paid after") << "30" << "20" << -1 << true << int(Paid::After)
                                                 << QStringList{kShare.arg(-20000), kCash.arg(500000), kSettled.arg(500000),
                                                                kCorrected.arg(-120000), kProfit.arg(-55000), kClaim}
                                                 << "14.00";
        // A share of 12.01 against 8.00 (30 % of 40.03 is 12.009, rounded to the cent).
        QTest::newRow("more labour, rounded share") << "30" << "40.03" << -1 << true << int(Paid::Before)
                                                    << QStringList{kShare.arg(40100), kCash.arg(700300), kSettled.arg(700300),
                                                                   kCorrected.arg(-320300), kProfit.arg(105200), kClaim}
                                                    << "28.02";
        // A technician on 0 % gets no share row, so the 8.00 is not taken back and the total is
        // 2.00 lower than with 30 %.
        QTest::newRow("no percentage") << "30" << "20" << 0 << true << int(Paid::Before)
                                       << QStringList{kCash.arg(500000), kSettled.arg(500000), kCorrected.arg(-120000),
                                                      kProfit.arg(-55000), kClaim}
                                       << "12.00";
        // An inactive, never-paid technician gets no share row either, and the total falls to
        // -5.50.
        QTest::newRow("inactive technician") << "30" << "20" << -1 << false << int(Paid::Never)
                                             << QStringList{kCash.arg(500000), kSettled.arg(500000), kCorrected.arg(-120000),
                                                            kProfit.arg(-55000), kClaim}
                                             << "-5.50";
        // Nothing accepted: no cash, the whole 38.00 is written off the account and the
        // technician's 8.00 taken back.
        QTest::newRow("nothing accepted") << "0" << "0" << -1 << true << int(Paid::Before)
                                          << QStringList{kShare.arg(-80000), kCorrected.arg(380000),
                                                         kProfit.arg(-475000), kClaim}
                                          << "-30.00";
    }

    void aSettlementWritesItsRows()
    {
        QFETCH(QString, parts);
        QFETCH(QString, labour);
        QFETCH(int, percent);
        QFETCH(bool, active);
        QFETCH(int, paid);
        QFETCH(QStringList, rows);
        QFETCH(QString, profit);
        Desk s;
        // A percent of -1 keeps the fixture's 30 %; the update changes every clerk.
        if (percent >= 0)
            Query(s.t.db(), QStringLiteral("update clerks set Percent = :p")).bind(QStringLiteral(":p"), percent).exec();
        Query(s.t.db(), QStringLiteral("update clerks set Active = :a")).bind(QStringLiteral(":a"), active).exec();
        if (Paid(paid) == Paid::Before)
            s.pay();
        const Rows before = s.written(s.n);
        // settlement takes const char*, so the Latin-1 copies are kept in locals that outlive the
        // call.
        const QByteArray p = parts.toLatin1(), l = labour.toLatin1();
        const Settlement form = s.settlement(p.constData(), l.constData());
        // The other-total key is given in advance, so rows whose total differs from the claimed
        // 55.50 go through without asking.
        QVERIFY(s.settlements.settle(form, {WarrantySettlements::otherTotalKey()}).ok());
        Rows expected = s.expected(rows, s.n);
        expected.sort();
        QCOMPARE(added(before, s.written(s.n)), expected);
        // Paying only now checks that a later payment still leaves the guarantor at zero and the
        // profit total unchanged.
        if (Paid(paid) == Paid::After)
            s.pay();
        QCOMPARE(s.guarantorBalance(), Money());
        const QByteArray total = profit.toLatin1();
        QCOMPARE(s.profitOf(2) + s.profitOf(4), lv(total.constData()));
        const auto claim = s.settlements.claim(form.claimId);
        QVERIFY(claim && claim->settled);
        QCOMPARE(claim->settledOn, s.k.clock.today());
        QCOMPARE(claim->settledTotal(), std::optional(form.total()));
        // The difference is the accepted total less the 55.50 claimed, e.g. 50.00 less 55.50 gives
        // -5.50.
        QCOMPARE(claim->difference(), std::optional(form.total() - lv("55.50")));
    }

    void aSettlementIsRefusedWithoutWriting()
    {
        Desk s;
        const Rows before = s.written(s.n);
        // Another total than the claim is asked about first.
        const auto asked = s.settlements.settle(s.settlement("30", "20"));
        QVERIFY(!asked.ok());
        QCOMPARE(asked.error().text, QStringLiteral("Сумата на отчета е различна от очакваната!\nЖелаете ли да продължите?"));
        QCOMPARE(asked.error().confirm, WarrantySettlements::otherTotalKey());
        // Negative parts or labour are refused even with the question answered.
        QVERIFY(!s.settlements.settle(s.settlement("-1", "25.50"), {WarrantySettlements::otherTotalKey()}).ok());
        QVERIFY(!s.settlements.settle(s.settlement("30", "-0.01"), {WarrantySettlements::otherTotalKey()}).ok());
        QCOMPARE(s.written(s.n), before);
        // Once settled, a second settlement of the same claim writes nothing.
        QVERIFY(s.settlements.settle(s.settlement("30", "25.50")).ok());
        const Rows settled = s.written(s.n);
        const auto again = s.settlements.settle(s.settlement("30", "25.50"));
        QCOMPARE(again.error().text, QStringLiteral("Тази гаранция вече е отчетена от друго работно място!"));
        QCOMPARE(s.written(s.n), settled);
    }

    void aFailureAfterTheCashLeavesNothing()
    {
        Desk s;
        // The first write to payments fails; the test expects no row at all to remain, so whatever
        // the settlement wrote before it must be undone as well.
        s.injectFailureOn("payments");
        const Rows before = s.written(s.n);
        QVERIFY_THROWS_EXCEPTION(std::exception, (void)s.settlements.settle(s.settlement("30", "25.50")));
        QCOMPARE(s.written(s.n), before);
    }

    void theListsOfAGuarantor()
    {
        Desk s;
        const qint64 first = s.claimId();
        // A second reported order, for another client with one part, stays unsettled while the
        // first is settled.
        const qint64 second = s.worked(testing::WarrantyType::Guarantor, QStringLiteral("Мария"), 1);
        QVERIFY(s.services.closing.report(s.reportOf(second)).ok());
        QVERIFY(s.settlements.settle({first, lv("30"), lv("25.50")}).ok());
        const auto orders = [&](ClaimList list, QDate from = {}, QDate until = {}) {
            QList<qint64> out;
            for (const WarrantyClaim &c : s.settlements.claims({s.guarantor, list, from, until}))
                out << c.order;
            return out;
        };
        const QDate today = s.k.clock.today();
        QCOMPARE(orders(ClaimList::Unsettled), QList<qint64>{second});
        QCOMPARE(orders(ClaimList::SettledInPeriod), QList<qint64>{s.n});
        // Both bounds are inclusive: a period of today alone finds the claim settled today, while
        // a period from tomorrow or until yesterday finds none.
        QCOMPARE(orders(ClaimList::SettledInPeriod, today, today), QList<qint64>{s.n});
        QCOMPARE(orders(ClaimList::SettledInPeriod, today.addDays(1)), QList<qint64>{});
        QCOMPARE(orders(ClaimList::SettledInPeriod, {}, today.addDays(-1)), QList<qint64>{});
        // All lists the first order before the second.
        QCOMPARE(orders(ClaimList::All), (QList<qint64>{s.n, second}));
        QCOMPARE(s.settlements.claims({s.guarantor + 1, ClaimList::All}).size(), 0);
        const auto shown = s.settlements.claims({s.guarantor, ClaimList::Unsettled}).value(0);
        QCOMPARE(shown.client, QStringLiteral("Мария"));
        QCOMPARE(shown.device, QStringLiteral("NOKIA 3310"));
        // 40.50 is what the second claim asks; its difference stays empty until it is settled.
        QCOMPARE(shown.claimed(), lv("40.50"));
        QCOMPARE(shown.difference(), std::nullopt);
        QCOMPARE(s.settlements.guarantors().size(), 1);
        QCOMPARE(s.settlements.guarantors().value(0).name, QStringLiteral("Гарант"));
    }

    void twoWorkstationsSettlingAtOnceWriteOneSetOfRows()
    {
        // Two connections writing at once is tried only on PostgreSQL; other engines skip the
        // test.
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Desk s;
        const Settlement form = s.settlement("30", "20");
        QAtomicInt done, refused;
        // Two threads, each on its own connection and its own WarrantySettlements, settle the same
        // claim with the question answered; atTheSameTime gives the texts of whatever went wrong
        // in them.
        const QStringList errors = testing::atTheSameTime(2, [&](int) {
            auto db = s.t.connectAgain();
            WarrantySettlements settlements(*db, s.k.clock, s.k.session);
            const auto outcome = settlements.settle(form, {WarrantySettlements::otherTotalKey()});
            if (outcome.ok())
                done.fetchAndAddRelaxed(1);
            else if (outcome.error().text == QStringLiteral("Тази гаранция вече е отчетена от друго работно място!"))
                refused.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Exactly one settles and the other gets the already-settled refusal; the counts include
        // the rows the report wrote and would rise if both had written.
        QCOMPARE(done.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from kasa")), qint64(1));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from payments")), qint64(3));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from paymClerks")), qint64(2));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from pech where idNote = 4")), qint64(1));
        QCOMPARE(s.guarantorBalance(), Money());
    }
};

VEDRINA_TEST_MAIN(WarrantySettlementsTest)

#include "tst_warranty_settlements.moc"
