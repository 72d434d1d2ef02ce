/*
 * Tests OutsideRepairs, which records devices coming back from outside workshops and pays for
 * their repair, together with the Workshops catalogue and SendOut. Register bundles a migrated
 * database, a clock fixed at 10:30:15 on kDeskToday, a session holding every right, and the
 * service. Its sendOut seeds a sending, and the row helpers render the externals, kasa and
 * expenses tables as text so a whole table can be compared. The flow under test is recordReturn on
 * a sending, then pay for a repaired one; bad input at either step is refused with a prompt and
 * writes nothing.
 */
#include "DeskFixtures.h"
#include "desk/OutsideRepairs.h"
#include "orders/SendOut.h"
#include "orders/Workshops.h"
#include "staff/Session.h"
#include "store/DbError.h"
#include "TestMain.h"

#include <QAtomicInt>

using namespace desk;
using testing::OrderFixture;
using testing::kDeskToday;
using testing::money;
using testing::Rows;
using testing::rows;
using testing::scalar;

namespace {

// Flags are spelled as words so rows compare the same on both engines. Price appears as stored, so
// 30 leva shows as 300000.
Rows sendingRows(store::Database &db)
{
    return rows(db, QStringLiteral("select idPor, DateBack, case when back then 'back' else 'out' end, "
                                   "case when success then 'repaired' else '-' end, "
                                   "case when payed then 'paid' else 'unpaid' end, Price, idVal from externals order by id"), 7);
}
// Suma is signed, so a payout appears negative; UserID is the session's clerk.
Rows cashRows(store::Database &db)
{
    return rows(db, QStringLiteral("select Data, Suma, idVal, Notes, UserID from kasa order by id"), 5);
}
// Joins the type so each row shows the category's name rather than its id.
Rows expenseRows(store::Database &db)
{
    return rows(db, QStringLiteral("select e.Data, t.Type, e.Suma, e.notes from expenses e "
                                   "join typeexpenses t on t.id = e.TypeID order by e.id"), 4);
}
qint64 orderState(store::Database &db, qint64 order)
{
    store::Query q(db, QStringLiteral("select porState from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), order).exec();
    // Gives -1 when no order has the number.
    return q.next() ? q.integer(0) : -1;
}

const QDate kSent(2026, 12, 1);

struct Register
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 30, 15))};
    // Forty-two '1' characters grant every right; a test clears one at its 1-based position.
    staff::Session session{.clerkId = 4, .clerkName = QStringLiteral("Мария Иванова"), .rights = QString(42, u'1')};
    // Declared after t, clock and session so that these exist when it is built.
    OutsideRepairs repairs{t.db(), clock, session};

    // An order at a workshop since `sent`: its sending's id.
    qint64 sendOut(qint64 order, const QDate &sent = kSent, int state = 5,
                   const QString &workshop = QStringLiteral("Ремонт \"Искра\""))
    {
        OrderFixture o;
        o.number = order;
        o.state = state;
        // The order is added only when missing, so the same order can be sent again, as
        // theSendingsOfOneOrder does.
        if (scalar(t.db(), QStringLiteral("select count(*) from porychka where idPor = ") + QString::number(order)) == 0)
            testing::addOrder(t.db(), o);
        // The sending starts out and unpaid, with no return day, and its id is read back so the
        // test can address it.
        store::Query q(t.db(), QStringLiteral("insert into externals (idPor, DateSend, back, payed, Contragent, Adres) "
                                              "values (:order, :day, false, false, :name, 'София') returning id"));
        q.bind(QStringLiteral(":order"), order).bind(QStringLiteral(":day"), sent).bind(QStringLiteral(":name"), workshop);
        q.exec();
        q.next();
        return q.integer(0);
    }

    // Concatenates the three tables so that a single comparison catches any write.
    Rows everything() { return sendingRows(t.db()) + cashRows(t.db()) + expenseRows(t.db()); }
};

store::DayRates rates(const char *usd)
{
    // Builds DayRates from the given dollar rate and a fixed second rate.
    return {*core::Rate::parse(QString::fromLatin1(usd)), *core::Rate::parse(QStringLiteral("1.95583"))};
}

// Confirms both zero-value prompts, so zero prices and amounts go through without being asked
// about.
const core::Answers kYes{OutsideRepairs::zeroPriceKey(), OutsideRepairs::zeroAmountKey()};

QList<qint64> idsOf(const QList<OutsideRepair> &list)
{
    QList<qint64> out;
    for (const OutsideRepair &r : list)
        out << r.id;
    return out;
}

} // namespace

class OutsideRepairsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Rows columns give what each table must hold after the return and, for a repaired device,
    // the payment.
    void aReturnAndItsPaymentWriteTheirRows_data()
    {
        QTest::addColumn<bool>("repaired");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("currency");
        QTest::addColumn<Rows>("sending");
        QTest::addColumn<Rows>("cash");
        QTest::addColumn<Rows>("expenses");
        const QString ground = QStringLiteral("Изплащане на външен ремонт - поръчка 3");
        const QString workshop = QStringLiteral("Ремонт \"Искра\"");
        // For 30 leva the price is stored as 300000, cash is -300000 in currency 1 by clerk 4, and
        // an expense of the same amount goes to the outside-workshop type, noted with the
        // workshop's name.
        QTest::newRow("repaired, in leva")
            << true << "30" << 1 << Rows{"3|2026-12-10|back|repaired|paid|300000|1"}
            << Rows{"2026-12-13|-300000|1|" + ground + "|4"} << Rows{"2026-12-13|Външни сервизи|300000|" + workshop};
        // The cash leaves in dollars; the expense is their leva at the day's rate, to the cent.
        QTest::newRow("repaired, in dollars")
            << true << "10.01" << 2 << Rows{"3|2026-12-10|back|repaired|paid|100100|2"}
            << Rows{"2026-12-13|-100100|2|" + ground + "|4"} << Rows{"2026-12-13|Външни сервизи|195700|" + workshop};
        // A zero payment marks the sending paid yet writes no cash or expense row.
        QTest::newRow("repaired, at no charge")
            << true << "0" << 1 << Rows{"3|2026-12-10|back|repaired|paid|0|1"} << Rows{} << Rows{};
        // Nothing is owed for a device that came back unrepaired, and nothing is paid.
        QTest::newRow("not repaired")
            << false << "" << 1 << Rows{"3|2026-12-10|back|-|paid|0|null"} << Rows{} << Rows{};
    }

    // Every return here moves order 3 to state 1. Only a repaired sending may then be paid, and
    // needsRates is true only for a nonzero amount in a currency other than 1.
    void aReturnAndItsPaymentWriteTheirRows()
    {
        QFETCH(bool, repaired);
        QFETCH(QString, amount);
        QFETCH(int, currency);
        QFETCH(Rows, sending);
        QFETCH(Rows, cash);
        QFETCH(Rows, expenses);
        Register r;
        const qint64 id = r.sendOut(3);
        const auto price = core::Money::parse(amount);
        const auto cur = *store::currencyFromCode(currency);
        QVERIFY(r.repairs.recordReturn({id, repaired, QDate(2026, 12, 10), price, cur}, kYes).ok());
        QCOMPARE(orderState(r.t.db(), 3), qint64(1));
        const OutsideRepair back = *r.repairs.sending(id);
        QVERIFY(!back.mayReturn());
        QCOMPARE(back.mayPay(), repaired);
        if (repaired) {
            // Before the payment only the sending has changed.
            QCOMPARE(cashRows(r.t.db()), Rows{});
            const OutsidePayment payment{id, price, cur};
            QCOMPARE(OutsideRepairs::needsRates(payment), currency != 1 && !price->isZero());
            QVERIFY(r.repairs.pay(payment, rates("1.955"), kYes).ok());
        } else {
            // Paying for an unrepaired device is refused, so the tables stay as the return left
            // them.
            const auto refused = r.repairs.pay({id, money("5"), cur}, rates("1.955"), kYes);
            QVERIFY(!refused.ok());
        }
        QCOMPARE(sendingRows(r.t.db()), sending);
        QCOMPARE(cashRows(r.t.db()), cash);
        QCOMPARE(expenseRows(r.t.db()), expenses);
    }

    // Order 3 is sent while in state 9 and keeps that state after the return. The sending still
    // records its price and stays unpaid; no answers are needed, as 12 is not zero.
    void aReturnLeavesAnOrderAnnulledMeanwhileAsItIs()
    {
        Register r;
        const qint64 id = r.sendOut(3, kSent, 9);
        QVERIFY(r.repairs.recordReturn({id, true, kDeskToday, money("12"), store::Currency::Leva}).ok());
        QCOMPARE(orderState(r.t.db(), 3), qint64(9));
        QCOMPARE(sendingRows(r.t.db()), Rows{"3|2026-12-13|back|repaired|unpaid|120000|1"});
    }

    // Each row gives the field to focus and, for the zero prompts, the key that would confirm;
    // other refusals have an empty confirm key.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<int>("step"); // 0 return, 1 payment
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("currency");
        QTest::addColumn<bool>("withRates");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("confirm");
        const QString zero = QStringLiteral("Въвели сте нулева стойност!\nЖелаете ли да продължите?");
        QTest::newRow("back before it was sent") << 0 << kSent.addDays(-1) << "5" << 1 << true
                                                 << "Датата на връщане е предишна спрямо датата на изпращане!"
                                                 << "dateBack" << "";
        QTest::newRow("negative price") << 0 << kDeskToday << "-5" << 1 << true
                                        << "Не може да въвеждате отрицателно число!" << "price" << "";
        QTest::newRow("zero price, not confirmed") << 0 << kDeskToday << "0" << 1 << true << zero << "price"
                                                   << OutsideRepairs::zeroPriceKey();
        // Nothing typed is met with the same zero prompt as 0.
        QTest::newRow("nothing typed as price") << 0 << kDeskToday << "" << 1 << true << zero << "price"
                                                << OutsideRepairs::zeroPriceKey();
        QTest::newRow("negative amount") << 1 << kDeskToday << "-1" << 1 << true
                                         << "Не можете да въвеждате отрицателна стойност!" << "amount" << "";
        QTest::newRow("zero amount, not confirmed") << 1 << kDeskToday << "0" << 1 << true << zero << "amount"
                                                    << OutsideRepairs::zeroAmountKey();
        // Currency 2 needs the day's rates, and passing nullopt gives none.
        QTest::newRow("dollars without the day's rates") << 1 << kDeskToday << "10" << 2 << false
                                                         << "Няма валутен курс за деня: плащането не е записано!"
                                                         << "amount" << "";
    }

    // For payments a 10-leva return is recorded first, so only the payment can be at fault. No
    // answers are passed, so the zero rows stop at their prompt. All three tables and the order's
    // state must be unchanged afterwards.
    void badInputWritesNothing()
    {
        QFETCH(int, step);
        QFETCH(QDate, day);
        QFETCH(QString, amount);
        QFETCH(int, currency);
        QFETCH(bool, withRates);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, confirm);
        Register r;
        const qint64 id = r.sendOut(3);
        if (step == 1)
            QVERIFY(r.repairs.recordReturn({id, true, kDeskToday, money("10"), store::Currency::Leva}).ok());
        const Rows before = r.everything();
        const qint64 state = orderState(r.t.db(), 3);
        const auto typed = core::Money::parse(amount);
        const auto cur = *store::currencyFromCode(currency);
        const auto refused = step == 0 ? r.repairs.recordReturn({id, true, day, typed, cur})
                                       : r.repairs.pay({id, typed, cur},
                                                       withRates ? std::optional(rates("1.8")) : std::nullopt);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, text);
        QCOMPARE(refused.error().field, field);
        QCOMPARE(refused.error().confirm, confirm);
        QCOMPARE(r.everything(), before);
        QCOMPARE(orderState(r.t.db(), 3), state);
    }

    // After a return, a second return is refused. A leva payment needs no rates, and a second
    // payment is refused with the message below; each refusal leaves every table as it was.
    void aSendingIsReturnedAndPaidOnce()
    {
        Register r;
        const qint64 id = r.sendOut(3);
        QVERIFY(r.repairs.recordReturn({id, true, kDeskToday, money("10"), store::Currency::Leva}).ok());
        const Rows returned = r.everything();
        QVERIFY(!r.repairs.recordReturn({id, false, kDeskToday, {}, store::Currency::Leva}).ok());
        QCOMPARE(r.everything(), returned);
        QVERIFY(r.repairs.pay({id, money("10"), store::Currency::Leva}, std::nullopt).ok());
        const Rows paid = r.everything();
        const auto again = r.repairs.pay({id, money("10"), store::Currency::Leva}, std::nullopt);
        QCOMPARE(again.error().text, QStringLiteral("Този ремонт вече е изплатен или не е върнат ремонтиран!"));
        QCOMPARE(r.everything(), paid);
    }

    // A trigger aborts any insert into expenses, which the payment writes after its cash row. pay
    // must throw store::DbError with the cash row undone as well, so the sending can still be
    // paid.
    void aFailureAfterTheCashRowLeavesTheSendingUnpaid()
    {
        Register r;
        const qint64 id = r.sendOut(3);
        QVERIFY(r.repairs.recordReturn({id, true, kDeskToday, money("10"), store::Currency::Leva}).ok());
        // The expense is written after the cash row: its insert fails.
        if (r.t->engine() == store::Engine::SQLite) {
            store::Query(r.t.db(), QStringLiteral("create trigger injected before insert on expenses "
                                                  "begin select raise(abort, 'injected failure'); end"))
                .exec();
        } else {
            store::Query(r.t.db(), QStringLiteral("create function injected() returns trigger language plpgsql as "
                                                  "$$ begin raise exception 'injected failure'; end $$"))
                .exec();
            store::Query(r.t.db(), QStringLiteral("create trigger injected before insert on expenses "
                                                  "for each row execute function injected()"))
                .exec();
        }
        const Rows before = r.everything();
        QVERIFY_THROWS_EXCEPTION(store::DbError,
                                 (void)r.repairs.pay({id, money("10"), store::Currency::Leva}, std::nullopt));
        QCOMPARE(r.everything(), before);
        QVERIFY(r.repairs.sending(id)->mayPay());
    }

    // Two threads each open their own connection and pay the same sending at once. errors collects
    // anything thrown, so it must stay empty: one pay succeeds, the other is refused, and one cash
    // row and one expense row result.
    void twoWorkstationsPayingOneSendingWriteOneCashRow()
    {
        Register r;
        const qint64 id = r.sendOut(3);
        QVERIFY(r.repairs.recordReturn({id, true, kDeskToday, money("10"), store::Currency::Leva}).ok());
        QAtomicInt paid, refused;
        const QStringList errors = testing::atTheSameTime(2, [&](int) {
            auto db = r.t.connectAgain();
            OutsideRepairs repairs(*db, r.clock, r.session);
            if (repairs.pay({id, money("10"), store::Currency::Leva}, std::nullopt).ok())
                paid.fetchAndAddRelaxed(1);
            else
                refused.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(paid.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        QCOMPARE(cashRows(r.t.db()).size(), 1);
        QCOMPARE(expenseRows(r.t.db()).size(), 1);
    }

    void aClerkWithoutTheRightChangesNothing()
    {
        Register r;
        const qint64 id = r.sendOut(3);
        // The right is cleared on the session after the service was built, and allowed() must
        // reflect it. The sending then stays out, unpaid and without a price.
        r.session.rights[staff::position(staff::Right::OutsideServices) - 1] = u'0';
        QVERIFY(!r.repairs.allowed());
        QVERIFY(!r.repairs.recordReturn({id, true, kDeskToday, money("10"), store::Currency::Leva}).ok());
        QCOMPARE(sendingRows(r.t.db()), Rows{"3|null|out|-|unpaid|0|null"});
    }

    void theListsFindTheirSendings_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("found"); // by the order of the sending
        // Orders 4 and 5 were never returned.
        QTest::newRow("not back") << int(OutsideReport::NotBack) << QDate() << QDate() << "Невърнати уреди"
                                  << QList<int>{4, 5};
        // Order 1 is repaired and unpaid, order 2 came back unrepaired, and order 3 is paid.
        QTest::newRow("repaired, unpaid") << int(OutsideReport::RepairedUnpaid) << QDate() << QDate()
                                          << "Върнати ремонтирани, неизплатени" << QList<int>{1};
        QTest::newRow("sent, all") << int(OutsideReport::Sent) << QDate() << QDate() << "Всички изпратени уреди"
                                   << QList<int>{1, 2, 3, 4, 5};
        // Both days count, giving the orders sent on the 2nd, 3rd and 4th of November.
        QTest::newRow("sent in a period") << int(OutsideReport::Sent) << QDate(2026, 11, 2) << QDate(2026, 11, 4)
                                          << "Всички изпратени уреди от дата 02.11.2026 до дата 04.11.2026"
                                          << QList<int>{2, 3, 4};
        // Return days up to and including 2026-12-02 count, repaired or not.
        QTest::newRow("returned, up to a day") << int(OutsideReport::Returned) << QDate() << QDate(2026, 12, 2)
                                               << "Всички върнати уреди до дата 02.12.2026" << QList<int>{1, 2};
        QTest::newRow("returned from a day") << int(OutsideReport::Returned) << QDate(2026, 12, 3) << QDate()
                                             << "Всички върнати уреди от дата 03.12.2026" << QList<int>{3};
    }

    void theListsFindTheirSendings()
    {
        QFETCH(int, report);
        QFETCH(QDate, from);
        QFETCH(QDate, until);
        QFETCH(QString, caption);
        QFETCH(QList<int>, found);
        Register r;
        // Order n sent on the n-th of November; 1 and 2 back on the 1st and 2nd of
        // December, 3 on the 3rd; 2 and 3 unrepaired or paid.
        QList<qint64> ids;
        for (int n = 1; n <= 5; ++n)
            ids << r.sendOut(n, QDate(2026, 11, n));
        QVERIFY(r.repairs.recordReturn({ids[0], true, QDate(2026, 12, 1), money("5"), store::Currency::Leva}).ok());
        QVERIFY(r.repairs.recordReturn({ids[1], false, QDate(2026, 12, 2), {}, store::Currency::Leva}).ok());
        QVERIFY(r.repairs.recordReturn({ids[2], true, QDate(2026, 12, 3), money("5"), store::Currency::Leva}).ok());
        QVERIFY(r.repairs.pay({ids[2], money("5"), store::Currency::Leva}, std::nullopt).ok());

        const OutsideQuery q = r.repairs.query({OutsideReport(report), from, until});
        QCOMPARE(q.caption(), caption);
        QList<qint64> expected;
        for (int n : found)
            expected << ids[n - 1];
        // First the whole list at once, then one sending per page, each page continuing after the
        // last sending read.
        QCOMPARE(idsOf(r.repairs.page(q, nullptr, 100)), expected);
        // Read a page at a time, the list is the same.
        QList<OutsideRepair> paged = r.repairs.page(q, nullptr, 1);
        while (!paged.isEmpty()) {
            const auto next = r.repairs.page(q, &paged.last(), 1);
            if (next.isEmpty())
                break;
            paged += next;
        }
        QCOMPARE(idsOf(paged), expected);
    }

    // Order 3 is sent, returned unrepaired and sent again, and order 4's sending must not appear.
    // Sendings come in sending order. The later one is still out, so it may be returned but not
    // paid; its device and client come from the order fixture's defaults.
    void theSendingsOfOneOrder()
    {
        Register r;
        const qint64 first = r.sendOut(3, QDate(2026, 11, 1));
        QVERIFY(r.repairs.recordReturn({first, false, QDate(2026, 11, 5), {}, store::Currency::Leva}).ok());
        const qint64 second = r.sendOut(3, QDate(2026, 11, 6));
        r.sendOut(4);
        const OutsideQuery q = r.repairs.ofOrder(3);
        QCOMPARE(q.caption(), QStringLiteral("Поръчка № 3"));
        const QList<OutsideRepair> found = r.repairs.page(q, nullptr, 100);
        QCOMPARE(idsOf(found), (QList<qint64>{first, second}));
        QCOMPARE(found[1].workshop, QStringLiteral("Ремонт \"Искра\""));
        QCOMPARE(found[1].device, QStringLiteral("NOKIA 3310"));
        QCOMPARE(found[1].client, QStringLiteral("Клиент"));
        QVERIFY(found[1].mayReturn() && !found[1].mayPay());
    }
};

class WorkshopsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue starts with one workshop, and every row must be refused while leaving it
    // alone.
    void theCatalogueChecksWhatItStores_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // A blank name gives no message text, only the focus.
        QTest::newRow("blank name: the focus only") << "   " << "" << "" << "name";
        // Names may have at most 20 characters and addresses at most 50.
        QTest::newRow("name too long") << QString(21, u'Я') << "" << "Името на сервиза може да е най-много 20 знака!"
                                       << "name";
        QTest::newRow("address too long") << "Сервиз" << QString(51, u'а')
                                          << "Адресът на сервиза може да е най-много 50 знака!" << "address";
        // Trimmed and compared without case, this name clashes with the stored one.
        QTest::newRow("a name there already, in other letters") << " гсм сервиз " << "" << "Това име вече е въведено!"
                                                                << "name";
    }

    void theCatalogueChecksWhatItStores()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(QString, field);
        testing::MigratedDatabase t;
        orders::Workshops workshops(t.db());
        QVERIFY(workshops.save({0, QStringLiteral("ГСМ Сервиз"), QStringLiteral("Пловдив")}).ok());
        const auto refused = workshops.save({0, name, address});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, text);
        QCOMPARE(refused.error().field, field);
        QCOMPARE(workshops.names(), QStringList{"ГСМ Сервиз"});
    }

    // Names and addresses are stored trimmed, with their quotes kept, and address() finds a
    // workshop by name in any case. Saving with an existing id changes that workshop, and values
    // of exactly 20 and 50 characters are kept whole.
    void aWorkshopIsStoredAndChangedAsTyped()
    {
        testing::MigratedDatabase t;
        orders::Workshops workshops(t.db());
        const auto id = workshops.save({0, QStringLiteral(" О'Нийл \"Б\" "), QStringLiteral(" ул. \"Роза\" 5 ")});
        QVERIFY(id.ok());
        QCOMPARE(workshops.all(), (QList<orders::Workshop>{{*id, "О'Нийл \"Б\"", "ул. \"Роза\" 5"}}));
        QCOMPARE(workshops.address(QStringLiteral("о'нийл \"б\"")), QStringLiteral("ул. \"Роза\" 5"));
        QVERIFY(workshops.save({*id, QString(20, u'Ж'), QString(50, u'ж')}).ok());
        QCOMPARE(workshops.all(), (QList<orders::Workshop>{{*id, QString(20, u'Ж'), QString(50, u'ж')}}));
    }

    // SendOut checks the workshop name against the catalogue's limit before writing. With 21
    // characters no sending is written and the order stays in state 1; with 20 the sending goes
    // through and the name joins the catalogue.
    void theSendOutRefusesANameTheCatalogueCannotHold()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock{QDateTime(kDeskToday, QTime(9, 0))};
        staff::Session session{.clerkId = 4, .clerkName = QStringLiteral("Мария"), .rights = QString(42, u'1')};
        orders::Workshops workshops(t.db());
        orders::SendOut sendOut(t.db(), clock, session, workshops);
        OrderFixture o;
        o.number = 3;
        testing::addOrder(t.db(), o);
        const auto refused = sendOut.send(3, QString(21, u'Я'), QString());
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, QStringLiteral("Името на сервиза може да е най-много 20 знака!"));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from externals")), qint64(0));
        QCOMPARE(orderState(t.db(), 3), qint64(1));
        QVERIFY(sendOut.send(3, QString(20, u'Я'), QString()).ok());
        QCOMPARE(workshops.names(), QStringList{QString(20, u'Я')});
    }
};

VEDRINA_TEST_MAIN(OutsideRepairsTest, WorkshopsTest)

#include "tst_outside_repairs.moc"
