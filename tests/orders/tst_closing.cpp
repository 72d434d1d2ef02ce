/*
 * Tests of reporting and paying an order through `OrderClosing`. Each test starts from a fresh
 * `Closing` desk: `worked` makes an order with labour and the given parts, `reportOf` and
 * `paymentOf` build the requests, and `written` dumps the order's rows for comparison with
 * `expected`. The test data give, for each warranty, client kind, discount and payment kind, every
 * row that report and payment together must leave. The other tests check the order of the refusals
 * and questions, and that a refused or failed call writes nothing. They also check that two
 * connections closing at once write one set of rows.
 */
#include "TestMain.h"
#include "ClosingDesk.h"
#include "store/DbError.h"

#include <QAtomicInt>

using namespace orders;
using core::Money;
using store::Query;
using testing::lv;
using testing::ok;
using testing::Rows;
using testing::scalar;
using testing::Closing;
using testing::kYes;

class ClosingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is a case of the test below; the expected rows are shown as "table: columns"
    // strings. Money is stored times 10000 (fee 10.00 is 100000). Braced markers are left for
    // `expected` to fill for the order in hand.
    void reportAndPaymentWriteTheirRows_data()
    {
        QTest::addColumn<int>("warranty");
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("screws");
        QTest::addColumn<bool>("board");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("onAccount");
        QTest::addColumn<QStringList>("rows");
        const int none = int(WarrantyType::NonWarranty), own = int(WarrantyType::Own),
                  garant = int(WarrantyType::Guarantor);
        // The technician's earnings row; `%1` is the pay, 120000 outside warranty and 80000 under
        // one.
        const QString earned = QStringLiteral("paymClerks: {t}|2026-12-13|12|2026|%1|{n}|0|От поръчка");
        const QString person = QStringLiteral("Иван");
        const QString firm = QStringLiteral("Фирма ООД");
        // Parts for 50.00 (bought at 30.00), labour 40.00 with pay 12.00, fee 10.00.
        QTest::newRow("cash") << none << person << 2 << false << "0" << false
                              << QStringList{"porychka: 1|2026-12-13|{t}|100000|400000|500000|1000000|3|1|2026-12-13|1|580000",
                                             earned.arg(120000),
                                             "kasa: 2026-12-13|1000000|1|Плащане поръчка №{n}|1",
                                             "pech: 2026-12-13|1|1|200000", "pech: 2026-12-13|2|1|280000",
                                             "pech: 2026-12-13|3|1|100000"};
        // A discount of 5.00: the total and profit drop by 5.00 and an expense of 5.00 for
        // discounts is written. The cash row is 95.00.
        QTest::newRow("discount") << none << person << 2 << false << "5" << false
                                  << QStringList{"porychka: 1|2026-12-13|{t}|100000|400000|500000|950000|3|1|2026-12-13|1|530000",
                                                 earned.arg(120000),
                                                 "kasa: 2026-12-13|950000|1|Плащане поръчка №{n}|1",
                                                 "pech: 2026-12-13|1|1|200000", "pech: 2026-12-13|2|1|280000",
                                                 "pech: 2026-12-13|3|1|100000",
                                                 "expenses: 2026-12-13|Отстъпки в поръчки|50000|Иван - поръчка {n}"};
        // A negative discount raises the total to 105.00 and is booked as income of 5.00 instead
        // of an expense.
        QTest::newRow("negative discount") << none << person << 2 << false << "-5" << false
                                           << QStringList{"porychka: 1|2026-12-13|{t}|100000|400000|500000|1050000|3|1|2026-12-13|1|630000",
                                                          earned.arg(120000),
                                                          "kasa: 2026-12-13|1050000|1|Плащане поръчка №{n}|1",
                                                          "pech: 2026-12-13|1|1|200000", "pech: 2026-12-13|2|1|280000",
                                                          "pech: 2026-12-13|3|1|100000",
                                                          "prihodi: 2026-12-13|Корекции в поръчки|50000|Иван - поръчка {n}"};
        // The board: 60.00 USD, 117.35 leva, bought at 40.00 USD: 20.00 USD of margin,
        // 39.1166 leva of the order's profit.
        QTest::newRow("part bought in USD") << none << person << 0 << true << "0" << false
                                            << QStringList{"porychka: 1|2026-12-13|{t}|100000|400000|1173500|1673500|3|1|2026-12-13|1|771200",
                                                           earned.arg(120000),
                                                           "kasa: 2026-12-13|1673500|1|Плащане поръчка №{n}|1",
                                                           "pech: 2026-12-13|1|2|200000", "pech: 2026-12-13|2|1|280000",
                                                           "pech: 2026-12-13|3|1|100000"};
        // Parts at cost 30.00, labour from the guarantor 25.50, pay 8.00 (the warranty price).
        QTest::newRow("guarantor") << garant << person << 2 << false << "0" << false
                                   << QStringList{"porychka: 1|2026-12-13|{t}|0|255000|300000|0|3|1|2026-12-13|1|175000",
                                                  earned.arg(80000),
                                                  "payments: 2026-12-13|-380000|1|От поръчка №{n}|{g}",
                                                  "claim: {n}|{g}|300000|255000|none|0",
                                                  "pech: 2026-12-13|2|1|175000"};
        // Nothing is charged: the parts given away are a loss, and so is the pay.
        QTest::newRow("own warranty") << own << person << 2 << false << "0" << false
                                      << QStringList{"porychka: 1|2026-12-13|{t}|0|0|0|0|3|1|2026-12-13|1|-380000",
                                                     earned.arg(80000), "pech: 2026-12-13|1|1|-300000"};
        // The protocol row written for a firm whatever the payment kind; `%1` is the order's
        // total.
        const QString protocol = QStringLiteral("Protocols: {n}|{f}|0|GSM NOKIA 3310|351234567890123| |2026-12-13|2026-12-13|"
                                                "2026-12-13|3|%1| ");
        // A firm paying on account gets a client-payment row instead of a cash row, plus the
        // unbilled-work row and the protocol.
        QTest::newRow("firm on credit") << none << firm << 2 << false << "0" << true
                                        << QStringList{"porychka: 1|2026-12-13|{t}|100000|400000|500000|1000000|3|1|2026-12-13|1|580000",
                                                       earned.arg(120000),
                                                       "payClient: 2026-12-13|1000000|1|От поръчка №{n}|{f}",
                                                       "pech: 2026-12-13|1|1|200000", "pech: 2026-12-13|2|1|280000",
                                                       "pech: 2026-12-13|3|1|100000",
                                                       "payNoFact: {f}|2026-12-13|Ремонт - сервизна поръчка № {n}|1000000",
                                                       protocol.arg(1000000)};
        // The same firm paying in cash gets the cash row, and still the unbilled-work row and the
        // protocol.
        QTest::newRow("firm in cash") << none << firm << 2 << false << "0" << false
                                      << QStringList{"porychka: 1|2026-12-13|{t}|100000|400000|500000|1000000|3|1|2026-12-13|1|580000",
                                                     earned.arg(120000),
                                                     "kasa: 2026-12-13|1000000|1|Плащане поръчка №{n}|1",
                                                     "pech: 2026-12-13|1|1|200000", "pech: 2026-12-13|2|1|280000",
                                                     "pech: 2026-12-13|3|1|100000",
                                                     "payNoFact: {f}|2026-12-13|Ремонт - сервизна поръчка № {n}|1000000",
                                                     protocol.arg(1000000)};
    }

    void reportAndPaymentWriteTheirRows()
    {
        QFETCH(int, warranty);
        QFETCH(QString, client);
        QFETCH(int, screws);
        QFETCH(bool, board);
        QFETCH(QString, discount);
        QFETCH(bool, onAccount);
        QFETCH(QStringList, rows);
        Closing s;
        // The order is made with the case's warranty, client, count of screws and whether the
        // board is used.
        const qint64 n = s.worked(WarrantyType(warranty), client, screws, board);
        const QByteArray typed = discount.toLatin1();
        // Every case reports a fee of 10.00 with the case's discount, then pays with the same
        // discount.
        ClosingFigures figures{lv("10"), {}, lv(typed.constData())};
        QVERIFY(s.services.closing.report(s.reportOf(n, figures)).ok());
        QVERIFY(s.services.closing.pay(s.paymentOf(n, typed.constData(), onAccount)).ok());
        // The comparison takes in the rows of both calls, so a row missing or written twice fails
        // the case.
        QCOMPARE(s.written(n), s.expected(rows, n));
    }

    // Each step breaks one more rule than the checks before it pass, so the text shows which check
    // comes first.
    void theChecksComeInTheirOrder()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 0);
        // Returns the refusal's text, or an empty string when the report went through.
        const auto refusal = [&](ClosingFigures figures, const core::Answers &answers) {
            const auto outcome = s.services.closing.report(s.reportOf(n, figures), answers);
            return outcome.ok() ? QString() : outcome.error().text;
        };
        // Labour 40.00, fee 10.00.
        QCOMPARE(refusal({lv("10"), {}, lv("60")}, kYes), QStringLiteral("Не може да отчетете поръчка с отрицателна цена!"));
        // A discount of 50.00 gives a zero total; with no answers given, the question about it
        // comes back as the refusal.
        QCOMPARE(refusal({lv("10"), {}, lv("50")}, {}),
                 QStringLiteral("Отчет на поръчка с нулева цена!\nТова вероятно означва отказан ремонт.\n"
                                "Желаете ли да продължите?"));
        // A negative fee is refused before any total is looked at.
        QCOMPARE(refusal({lv("-10"), {}, lv("20")}, kYes), QStringLiteral("не може да въвеждате отрицателна стойност за такса!"));
        // A fee of 12.00 differs from the standard 10.00. The refusal carries the key that
        // confirms it and the field it concerns.
        const auto otherFee = s.services.closing.report(s.reportOf(n, {lv("12"), {}, {}}));
        QCOMPARE(otherFee.error().text, QStringLiteral("Taксата е различна от обявената!\nЖелаете ли да продължите?"));
        QCOMPARE(otherFee.error().confirm, OrderClosing::otherFeeKey());
        QCOMPARE(otherFee.error().field, QStringLiteral("fee"));
        // The fee message starts with the Latin letters "Ta", and the test keeps them that way.
        QVERIFY(otherFee.error().text.startsWith(QLatin1String("Ta"))); // Latin letters
        // With the labour's price cleared and the fee confirmed, the next question is about labour
        // done for nothing.
        Query(s.t.db(), QStringLiteral("update Jobs_In_Por set Pr2 = 0")).exec();
        QCOMPARE(refusal({lv("10"), {}, {}}, {OrderClosing::otherFeeKey()}),
                 QStringLiteral("За ремонта е положен труд, а цената на труда е нулева\nЖелаете ли да продължите?"));
        // None of the refused attempts marked the order as reported.
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka where ready = false")), qint64(1));

        // Paying: a zero total confirmed asks nothing about the fee.
        QVERIFY(s.services.closing.report(s.reportOf(n, {lv("10"), {}, {}}), kYes).ok());
        // Fee 12.00 and discount 52.00 make the total zero. Only the zero-total question comes
        // back, not the fee question, and its text starts with a Latin "O".
        const auto zero = s.services.closing.pay({n, {lv("12"), {}, lv("52")}, false, s.context(n).rates});
        QCOMPARE(zero.error().text, QStringLiteral("Oбщата цена на поръчката е нулева!\nЖелаете ли да продължите?"));
        QVERIFY(zero.error().text.startsWith(QLatin1Char('O')));
        QVERIFY(s.services.closing.pay({n, {lv("12"), {}, lv("52")}, false, s.context(n).rates},
                                       {OrderClosing::zeroTotalKey()})
                    .ok());
        // A confirmed payment of zero writes no cash row.
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from kasa")), qint64(0));
    }

    void aClosedOrderIsRefusedWithNothingWritten()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        // An order that is not reported yet cannot be paid.
        QCOMPARE(s.services.closing.pay(s.paymentOf(n)).error(), OrderClosing::notReady(n));
        QVERIFY(s.services.closing.report(s.reportOf(n)).ok());
        const Rows reported = s.written(n);
        QCOMPARE(s.services.closing.report(s.reportOf(n)).error(), OrderClosing::alreadyReported(n));
        // A second report or payment is refused, and the rows stay as they were after the first.
        QCOMPARE(s.written(n), reported);
        QVERIFY(s.services.closing.pay(s.paymentOf(n)).ok());
        const Rows paid = s.written(n);
        QCOMPARE(s.services.closing.pay(s.paymentOf(n)).error(), OrderClosing::alreadyPaid(n));
        QCOMPARE(s.written(n), paid);
        // A number with no order is refused with its number in the text.
        QCOMPARE(s.services.closing.report(s.reportOf(n + 1)).error().text, QStringLiteral("Няма поръчка с номер %1!").arg(n + 1));
        // Without the right nothing is written either.
        const qint64 other = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 0);
        // Clearing the right at index 17 of the session makes the report fail for another order,
        // and the count shows it wrote nothing.
        s.k.session.rights[17] = u'0';
        QVERIFY(!s.services.closing.report(s.reportOf(other)).ok());
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka where ready = true")), qint64(1));
    }

    void anUnknownGuarantorStopsTheReportBeforeAnyWrite()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::Guarantor, QStringLiteral("Иван"), 1);
        // With no guarantors left, the order's guarantor name is not found.
        Query(s.t.db(), QStringLiteral("delete from delivers")).exec();
        const Rows before = s.written(n);
        QCOMPARE(s.services.closing.report(s.reportOf(n)).error(), OrderClosing::guarantorUnknown(QStringLiteral("Гарант")));
        QCOMPARE(s.written(n), before);
    }

    void theHomeVisitOfTheOrderIsDone()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 0);
        // Two open visits on the same day: one for this order and one for the next number.
        Query(s.t.db(), QStringLiteral("insert into HomeVisit (DateVisit, field1, visited) values (:d, :n, :no), "
                                       "(:d2, :other, :no2)"))
            .bind(QStringLiteral(":d"), s.k.clock.today())
            .bind(QStringLiteral(":n"), QString::number(n))
            .bind(QStringLiteral(":no"), false)
            .bind(QStringLiteral(":d2"), s.k.clock.today())
            .bind(QStringLiteral(":other"), QString::number(n + 1))
            .bind(QStringLiteral(":no2"), false)
            .exec();
        QVERIFY(s.services.closing.report(s.reportOf(n)).ok());
        // Only this order's visit is marked as visited, with the technician and the day; the other
        // stays open.
        QCOMPARE(s.written(n).filter(QStringLiteral("HomeVisit")),
                 s.expected({"HomeVisit: 1|{t}|{n}|13.12.2026", QStringLiteral("HomeVisit: 0|0|%1|").arg(n + 1)}, n));
    }

    void aFailureAfterTheCashRowLeavesTheOrderUnpaid()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 2);
        QVERIFY(s.services.closing.report(s.reportOf(n)).ok());
        // The discount's expense is written after the cash row.
        s.injectFailureOn("expenses");
        const Rows before = s.written(n);
        // The payment throws; the rows equal those from before the call, so the cash row already
        // written was undone with the rest.
        QVERIFY_THROWS_EXCEPTION(std::exception, (void)s.services.closing.pay(s.paymentOf(n, "5")));
        QCOMPARE(s.written(n), before);
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka where payed = false")), qint64(1));
    }

    void twoWorkstationsClosingAtOnceWriteOneSetOfRows()
    {
        // Only the server engine lets two connections write at the same moment, so the test is
        // skipped on the others.
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Closing s;
        const qint64 n = s.worked(WarrantyType::Guarantor, QStringLiteral("Иван"), 2);
        // The report and then the payment are each tried by two threads at once.
        for (const bool paying : {false, true}) {
            QAtomicInt done, refused;
            const QStringList errors = testing::atTheSameTime(2, [&](int) {
                // Each thread uses its own connection, settings and `OrderClosing`, as two
                // workstations would.
                auto db = s.t.connectAgain();
                store::SettingsStore settings(*db, s.k.clock);
                OrderClosing closing(*db, s.k.clock, settings, s.k.session);
                const auto outcome = paying ? closing.pay(s.paymentOf(n)) : closing.report(s.reportOf(n));
                if (outcome.ok())
                    done.fetchAndAddRelaxed(1);
                else if (outcome.error() == (paying ? OrderClosing::alreadyPaid(n) : OrderClosing::alreadyReported(n)))
                    refused.fetchAndAddRelaxed(1);
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            // Exactly one thread succeeds and the other gets the already-done refusal. Any other
            // error would fail both counts.
            QCOMPARE(done.loadRelaxed(), 1);
            QCOMPARE(refused.loadRelaxed(), 1);
        }
        // One set of guarantor rows in the end shows that the losing thread wrote nothing.
        QCOMPARE(s.written(n),
                 s.expected({"porychka: 1|2026-12-13|{t}|0|255000|300000|0|3|1|2026-12-13|1|175000",
                             "paymClerks: {t}|2026-12-13|12|2026|80000|{n}|0|От поръчка",
                             "payments: 2026-12-13|-380000|1|От поръчка №{n}|{g}", "claim: {n}|{g}|300000|255000|none|0",
                             "pech: 2026-12-13|2|1|175000"},
                            n));
    }
};

VEDRINA_TEST_MAIN(ClosingTest)

#include "tst_closing.moc"
