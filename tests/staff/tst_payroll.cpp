/*
 * Exercises staff::Payroll against a freshly migrated database, with a fixed clock and an
 * all-rights session, and checks the rows it writes as well as its return values. Helpers insert
 * clerks and earnings rows directly with store::Query. Other helpers read back the earnings
 * (paymClerks), cash (kasa), expense and settlement (zaplati) tables into small structs for
 * comparison. PayrollEntryTest covers advances, deductions and bonuses entered for the running
 * month. SalaryTest covers settling a past month, the refusals and confirmation before it,
 * rollback when a write fails midway, two connections racing, and what the salary screen shows.
 * Each test builds its own database, so no state carries between tests.
 */
#include "core/Clock.h"
#include "staff/Payroll.h"
#include "staff/Session.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "TestMain.h"

#include <QMutex>

using core::Money;
using staff::Payroll;
using staff::PayrollMode;
using staff::Period;

namespace {

// A mid-month moment in December: entries made under this clock land in period 12/2026, and its
// date and time are expected verbatim on the cash and expense rows they produce.
const QDateTime kDecember(QDate(2026, 12, 13), QTime(10, 0, 5));
// Early in the following month, so the December period is closed and payable while the January one
// is still running.
const QDateTime kJanuary(QDate(2027, 1, 4), QTime(9, 30, 0));
// Clerk 1 with all 42 rights granted; first use in month 3 of 2025 decides which periods Payroll
// treats as before installation and which years the salary screen lists.
const staff::Session kSession{.clerkId = 1, .clerkName = QStringLiteral("Administrator"), .rights = QString(42, u'1'),
                              .firstUseMonth = 3, .firstUseYear = 2025};

// Dereferences the parse result unchecked, so it is only for literals the test knows to be valid
// amounts.
Money money(const QString &text) { return *Money::parse(text); }

// Returns the new clerk's id by reading max(id) after the insert, which holds only while nothing
// else inserts clerks at the same time; a nullopt pay is stored as SQL NULL, the case the salary
// test calls an empty pay.
qint64 addClerk(store::Database &db, const QString &name, std::optional<QString> pay, bool active = true)
{
    store::Query insert(db, QStringLiteral("insert into clerks (Name, Pay, Active, worker, Nivo, preferences) "
                                           "values (:name, :pay, :active, 0, 2, '')"));
    insert.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":active"), active);
    if (pay)
        insert.bind(QStringLiteral(":pay"), money(*pay));
    else
        insert.bindNull(QStringLiteral(":pay"));
    insert.exec();
    store::Query q(db, QStringLiteral("select max(id) from clerks"));
    q.exec();
    q.next();
    return q.integer(0);
}

// Inserts one unpaid earnings row dated the 10th of the period's month; the month and year
// columns, not the date, are what these tests select on.
void addRow(store::Database &db, qint64 clerk, Period period, const QString &amount, const QString &notes = {})
{
    store::Query(db, QStringLiteral("insert into paymClerks (idClerk, data, mesec, godina, suma, payed, notes) "
                                    "values (:clerk, :day, :month, :year, :amount, :paid, :notes)"))
        .bind(QStringLiteral(":clerk"), clerk)
        .bind(QStringLiteral(":day"), QDate(period.year, period.month, 10))
        .bind(QStringLiteral(":month"), period.month)
        .bind(QStringLiteral(":year"), period.year)
        .bind(QStringLiteral(":amount"), money(amount))
        .bind(QStringLiteral(":paid"), false)
        .bind(QStringLiteral(":notes"), notes)
        .exec();
}

// One kasa row as read back by cash(); currency and clerk are raw ids.
struct Cash
{
    QDate day;
    QTime time;
    Money amount;
    qint64 currency;
    QString ground;
    qint64 clerk;
};

// Reads every cash row in insertion order, so tests can count them and index the first.
QList<Cash> cash(store::Database &db)
{
    store::Query q(db, QStringLiteral("select Data, Chas, Suma, idVal, Notes, UserID from kasa order by id"));
    q.exec();
    QList<Cash> rows;
    while (q.next())
        rows.append({q.date(0), q.time(1), q.money(2), q.integer(3), q.text(4), q.integer(5)});
    return rows;
}

// Expense row with its type resolved to the type's name.
struct Expense
{
    QDate day;
    QString type;
    Money amount;
    QString ground;
};

QList<Expense> expenses(store::Database &db)
{
    // The inner join drops any expense whose type row is missing, so such an expense would not be
    // counted here.
    store::Query q(db, QStringLiteral("select e.Data, t.Type, e.Suma, e.notes from expenses e "
                                      "join typeexpenses t on t.id = e.TypeID order by e.id"));
    q.exec();
    QList<Expense> rows;
    while (q.next())
        rows.append({q.date(0), q.text(1), q.money(2), q.text(3)});
    return rows;
}

// Earnings row from paymClerks; paid is the flag that settling the month sets.
struct Earned
{
    qint64 clerk;
    qint64 month;
    qint64 year;
    Money amount;
    bool paid;
    QString notes;
};

QList<Earned> earnings(store::Database &db)
{
    store::Query q(db, QStringLiteral("select idClerk, mesec, godina, suma, payed, notes from paymClerks order by id"));
    q.exec();
    QList<Earned> rows;
    while (q.next())
        rows.append({q.integer(0), q.integer(1), q.integer(2), q.money(3), q.boolean(4), q.text(5)});
    return rows;
}

// The table name is pasted into the SQL, so only the fixed table names used in these tests go
// here.
qint64 count(store::Database &db, const char *table)
{
    return testing::scalar(db, QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
}

// Pre-answers pay's confirmation question; with empty answers pay stops and returns the question
// itself as its error, as the "asks" row below expects.
const core::Answers kYes{QStringLiteral("pay")};

} // namespace

// Checks Payroll::enter, which adds one earnings row for the clock's current month and, for an
// advance, also pays the money out of the cash box.
class PayrollEntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // For the same entered 100, advances and deductions are stored negative and bonuses positive.
    // An advance always gets its fixed note whatever reason is typed. A deduction's reason is
    // stored trimmed of surrounding blanks, while a bonus keeps its quotes.
    void eachModeWritesItsRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("paidOut");
        QTest::newRow("advance") << int(PayrollMode::Advance) << "" << "-100.00" << "Аванс" << true;
        QTest::newRow("advance ignores a reason") << int(PayrollMode::Advance) << "нещо" << "-100.00" << "Аванс" << true;
        QTest::newRow("deduction") << int(PayrollMode::Deduction) << " Счупен дисплей " << "-100.00" << "Счупен дисплей"
                                   << false;
        QTest::newRow("bonus") << int(PayrollMode::Bonus) << "Награда \"Най-добър\"" << "100.00"
                               << "Награда \"Най-добър\"" << false;
    }

    void eachModeWritesItsRows()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        QFETCH(QString, stored);
        QFETCH(QString, notes);
        QFETCH(bool, paidOut);
        testing::MigratedDatabase t;
        core::FixedClock clock(kDecember);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван О'Нийл"), QStringLiteral("600"));
        Payroll payroll(t.db(), clock, kSession);
        // Under the December clock every mode must land in period 12/2026.
        QVERIFY(payroll.enter(PayrollMode(mode), ivan, money(QStringLiteral("100")), reason));

        const QList<Earned> rows = earnings(t.db());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].clerk, ivan);
        QCOMPARE(rows[0].month, qint64(12));
        QCOMPARE(rows[0].year, qint64(2026));
        QCOMPARE(rows[0].amount, money(stored));
        // Entries are never marked paid when entered; only settling the month sets the flag.
        QCOMPARE(rows[0].paid, false);
        QCOMPARE(rows[0].notes, notes);
        // Deductions and bonuses touch only the earnings table.
        if (!paidOut) {
            QCOMPARE(count(t.db(), "kasa"), qint64(0));
            QCOMPARE(count(t.db(), "expenses"), qint64(0));
            return;
        }
        // The name goes into the grounds as typed, quote and all.
        const QString ground = QStringLiteral("Аванс за Иван О'Нийл - Декември 2026");
        // An advance is paid out at once: one cash row of minus the amount in currency 1, booked
        // by the session's clerk, and one positive expense of the salaries type, both stamped with
        // the clock's date and sharing the same ground.
        const QList<Cash> paid = cash(t.db());
        QCOMPARE(paid.size(), 1);
        QCOMPARE(paid[0].day, kDecember.date());
        QCOMPARE(paid[0].time, kDecember.time());
        QCOMPARE(paid[0].amount, money(QStringLiteral("-100")));
        QCOMPARE(paid[0].currency, qint64(1));
        QCOMPARE(paid[0].ground, ground);
        QCOMPARE(paid[0].clerk, kSession.clerkId);
        const QList<Expense> spent = expenses(t.db());
        QCOMPARE(spent.size(), 1);
        QCOMPARE(spent[0].day, kDecember.date());
        QCOMPARE(spent[0].type, QStringLiteral("Заплати"));
        QCOMPARE(spent[0].amount, money(QStringLiteral("100")));
        QCOMPARE(spent[0].ground, ground);
    }

    // Each row pairs invalid input with the message and field name enter must return: an amount
    // that is zero, negative or empty text, or a deduction or bonus whose reason is empty or only
    // blanks.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        const QString positive = QStringLiteral("Въведете положително число");
        QTest::newRow("zero") << int(PayrollMode::Advance) << "0" << "" << positive << "amount";
        QTest::newRow("negative") << int(PayrollMode::Bonus) << "-5" << "x" << positive << "amount";
        QTest::newRow("empty") << int(PayrollMode::Deduction) << "" << "x" << positive << "amount";
        QTest::newRow("blank reason") << int(PayrollMode::Deduction) << "5" << "   " << "Моля въведете основание"
                                      << "reason";
        QTest::newRow("no reason") << int(PayrollMode::Bonus) << "5" << "" << "Моля въведете основание" << "reason";
    }

    void badInputWritesNothing()
    {
        QFETCH(int, mode);
        QFETCH(QString, amount);
        QFETCH(QString, reason);
        QFETCH(QString, text);
        QFETCH(QString, field);
        testing::MigratedDatabase t;
        core::FixedClock clock(kDecember);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("600"));
        Payroll payroll(t.db(), clock, kSession);
        // Unlike the valid cases, the unchecked result of Money::parse is passed straight in, so a
        // failed parse reaches enter too.
        const auto entered = payroll.enter(PayrollMode(mode), ivan, Money::parse(amount), reason);
        QVERIFY(!entered);
        QCOMPARE(entered.error().text, text);
        QCOMPARE(entered.error().caption, QStringLiteral("Внимание"));
        QCOMPARE(entered.error().field, field);
        // A refusal must leave all three tables untouched.
        QCOMPARE(count(t.db(), "paymClerks") + count(t.db(), "kasa") + count(t.db(), "expenses"), qint64(0));
    }

    // A zaplati row marks a clerk's month as settled: checkOpen and enter refuse that clerk in the
    // running month, while another clerk in the same month is unaffected.
    void aSettledMonthTakesNoMoreEntries()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock(kDecember);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("600"));
        const qint64 maria = addClerk(t.db(), QStringLiteral("Мария"), QStringLiteral("600"));
        store::Query(t.db(), QStringLiteral("insert into zaplati (idClerk, data, mesec, godina) values (:c, :d, 12, 2026)"))
            .bind(QStringLiteral(":c"), ivan)
            .bind(QStringLiteral(":d"), kDecember.date())
            .exec();
        Payroll payroll(t.db(), clock, kSession);
        const QString text = QStringLiteral("За този месец вече е изплатена заплатата на избрания служител\n"
                                            "Не можете да въвеждате суми!");
        QCOMPARE(payroll.checkOpen(ivan).error().text, text);
        QVERIFY(payroll.checkOpen(maria));
        const auto entered = payroll.enter(PayrollMode::Advance, ivan, money(QStringLiteral("10")), {});
        QVERIFY(!entered);
        QCOMPARE(entered.error().text, text);
        QCOMPARE(count(t.db(), "paymClerks") + count(t.db(), "kasa") + count(t.db(), "expenses"), qint64(0));
        // The same advance for the unsettled clerk succeeds, so the refusal above came from the
        // settlement row and not from the input.
        QVERIFY(payroll.enter(PayrollMode::Advance, maria, money(QStringLiteral("10")), {}));
    }

    // Once the expenses table is gone, the advance fails after its earnings and cash rows. The
    // DbError must surface with all of enter's writes undone together.
    void aFailureAfterTheCashRowOfAnAdvanceLeavesNothing()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock(kDecember);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("600"));
        Payroll payroll(t.db(), clock, kSession);
        store::Query(t.db(), QStringLiteral("drop table expenses")).exec(); // the expense fails after the cash row
        QVERIFY_THROWS_EXCEPTION(store::DbError,
                                 (void)payroll.enter(PayrollMode::Advance, ivan, money(QStringLiteral("10")), {}));
        // typeexpenses is counted too, so any expense type row written along the way must be
        // undone as well.
        QCOMPARE(count(t.db(), "paymClerks") + count(t.db(), "kasa") + count(t.db(), "typeexpenses"), qint64(0));
    }
};

// Checks settling a clerk's month with Payroll::pay and the queries behind the salary screen.
class SalaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Paid is the fixed pay plus the month's positive rows (percent) minus its negative rows
    // (minus). For 600 with rows 120.40 and -100: percent 120.40, minus 100, paid 620.40. For 500
    // with 10.55, 50, -30.25, -100: percent 60.55, minus 130.25, paid 430.30. An empty pay counts
    // as zero, and 0 + 50 - 80 gives -30.
    void theMonthIsSettledToTheStotinka_data()
    {
        QTest::addColumn<QVariant>("pay"); // text, or invalid for an empty pay
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("minus");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("paid");
        QTest::newRow("earnings with stotinki") << QVariant("600") << QStringList{"120.40", "-100"} << "100" << "120.40"
                                                << "620.40";
        QTest::newRow("deductions and a bonus")
            << QVariant("500") << QStringList{"10.55", "50", "-30.25", "-100"} << "130.25" << "60.55" << "430.30";
        QTest::newRow("empty pay") << QVariant() << QStringList{"80.05"} << "0" << "80.05" << "80.05";
        QTest::newRow("no rows") << QVariant("700") << QStringList{} << "0" << "0" << "700";
        QTest::newRow("advances beyond the pay") << QVariant("0") << QStringList{"50", "-80"} << "80" << "50" << "-30";
    }

    void theMonthIsSettledToTheStotinka()
    {
        QFETCH(QVariant, pay);
        QFETCH(QStringList, rows);
        QFETCH(QString, minus);
        QFETCH(QString, percent);
        QFETCH(QString, paid);
        testing::MigratedDatabase t;
        core::FixedClock clock(kJanuary);
        // An invalid QVariant in the data becomes a NULL pay.
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван О'Нийл"),
                                     pay.isValid() ? std::optional(pay.toString()) : std::nullopt);
        const qint64 other = addClerk(t.db(), QStringLiteral("Мария"), QStringLiteral("400"));
        const Period december{2026, 12};
        for (const QString &r : rows)
            addRow(t.db(), ivan, december, r);
        addRow(t.db(), ivan, {2027, 1}, QStringLiteral("5"));  // the next month
        addRow(t.db(), other, december, QStringLiteral("7")); // another clerk
        Payroll payroll(t.db(), clock, kSession);

        // Under the January clock December is closed, so with the confirmation pre-answered the
        // settlement goes through.
        const auto settled = payroll.pay(ivan, december, kYes);
        QVERIFY(settled);
        QCOMPARE(settled->amount(), money(paid));

        // Exactly one settlement row, dated by the clock, holding minus and percent as positive
        // totals, the fixed pay in zaplata (a default Money for an empty pay), and the settled
        // period rather than the payment's.
        store::Query z(t.db(), QStringLiteral("select idClerk, data, minus, percent, zaplata, mesec, godina from zaplati"));
        z.exec();
        QVERIFY(z.next());
        QCOMPARE(z.integer(0), ivan);
        QCOMPARE(z.date(1), kJanuary.date());
        QCOMPARE(z.money(2), money(minus));
        QCOMPARE(z.money(3), money(percent));
        QCOMPARE(z.money(4), pay.isValid() ? money(pay.toString()) : Money());
        QCOMPARE(z.integer(5), qint64(12));
        QCOMPARE(z.integer(6), qint64(2026));
        QVERIFY(!z.next());

        // The payout leaves the cash box as a negative amount at the clock's date and time, booked
        // to the session clerk. The expense records the same amount as positive, and its ground is
        // the cash ground without its first part.
        const QList<Cash> out = cash(t.db());
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].amount, -money(paid));
        QCOMPARE(out[0].ground, QStringLiteral("Заплата - Иван О'Нийл - Декември 2026"));
        QCOMPARE(out[0].day, kJanuary.date());
        QCOMPARE(out[0].time, kJanuary.time());
        QCOMPARE(out[0].clerk, kSession.clerkId);
        const QList<Expense> spent = expenses(t.db());
        QCOMPARE(spent.size(), 1);
        QCOMPARE(spent[0].type, QStringLiteral("Заплати"));
        QCOMPARE(spent[0].amount, money(paid));
        QCOMPARE(spent[0].ground, QStringLiteral("Иван О'Нийл - Декември 2026"));

        // Exactly the month's rows of this clerk are paid.
        for (const Earned &e : earnings(t.db()))
            QCOMPARE(e.paid, e.clerk == ivan && e.month == 12);

        // Once only.
        const auto again = payroll.pay(ivan, december, kYes);
        // A second pay of the same month is refused, leaving one settlement and one cash row.
        QCOMPARE(again.error().text, QStringLiteral("За този месец вече е изплатена заплатата на избрания служител"));
        QCOMPARE(count(t.db(), "zaplati"), qint64(1));
        QCOMPARE(count(t.db(), "kasa"), qint64(1));
    }

    // Only a closed period after first use reaches the confirmation question. The running month,
    // any later period and periods before month 3 of 2025 are refused outright. Periods compare
    // year first: 2027/2 under a January clock is in the future, and 2024/11 is before first use
    // even though 11 is past 3.
    void payAsksFirstAndRefusesPeriodsItMayNotPay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("text");
        QTest::newRow("asks") << kJanuary << 2026 << 12 << "Желаете ли да изплатите заплатата сега?";
        QTest::newRow("the running month") << kJanuary << 2027 << 1
                                           << "Не можете да плащате преди да е приключил текущия месец";
        QTest::newRow("a later month") << kDecember << 2027 << 1 << "Не можете да плащате за бъдещ период";
        QTest::newRow("a later month this year") << kJanuary << 2027 << 2 << "Не можете да плащате за бъдещ период";
        QTest::newRow("before the first use") << kJanuary << 2025 << 2
                                              << "Програмата не е била нсталирана за избрания месец";
        // An earlier year with a later month is before the first use too.
        QTest::newRow("an earlier year") << kJanuary << 2024 << 11 << "Програмата не е била нсталирана за избрания месец";
    }

    void payAsksFirstAndRefusesPeriodsItMayNotPay()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, text);
        testing::MigratedDatabase t;
        core::FixedClock clock(now);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("600"));
        // An earnings row in the period makes sure the refusal is about the period, not an empty
        // month.
        addRow(t.db(), ivan, {year, month}, QStringLiteral("10"));
        Payroll payroll(t.db(), clock, kSession);
        const auto refused = payroll.pay(ivan, {year, month}, {});
        QVERIFY(!refused);
        QCOMPARE(refused.error().text, text);
        // Neither the question nor a refusal writes anything.
        QCOMPARE(count(t.db(), "zaplati") + count(t.db(), "kasa") + count(t.db(), "expenses"), qint64(0));
    }

    // As with the advance, the expense write fails after the settlement and cash rows; everything
    // must roll back, the month's paid flags included.
    void aFailureAfterTheCashRowOfAPayLeavesNothing()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock(kJanuary);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("600"));
        addRow(t.db(), ivan, {2026, 12}, QStringLiteral("10"));
        Payroll payroll(t.db(), clock, kSession);
        store::Query(t.db(), QStringLiteral("drop table expenses")).exec();
        QVERIFY_THROWS_EXCEPTION(store::DbError, (void)payroll.pay(ivan, {2026, 12}, kYes));
        QCOMPARE(count(t.db(), "zaplati") + count(t.db(), "kasa") + count(t.db(), "typeexpenses"), qint64(0));
        // The single earnings row must still read unpaid after the rollback.
        QCOMPARE(earnings(t.db())[0].paid, false);
    }

    // Two workers each open their own connection and pay the same month at once. Exactly one must
    // succeed and the other must get the already-paid refusal. The check for an existing
    // settlement and the write must therefore not interleave across connections.
    void twoWorkstationsPayingTheSameMonthPayOnce()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock(kJanuary);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("600"));
        addRow(t.db(), ivan, {2026, 12}, QStringLiteral("10"));
        QMutex lock;
        QStringList outcomes;
        // Whatever a worker throws comes back as text in thrown; an empty list means neither
        // threw.
        const QStringList thrown = testing::atTheSameTime(2, [&](int) {
            auto db = t.connectAgain();
            Payroll payroll(*db, clock, kSession);
            const auto paid = payroll.pay(ivan, {2026, 12}, kYes);
            // The mutex guards outcomes, which both workers append to.
            QMutexLocker locked(&lock);
            outcomes << (paid ? QStringLiteral("paid") : paid.error().text);
        });
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown.join(u'\n')));
        // Sorting makes the comparison independent of which worker won.
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{QStringLiteral("paid"),
                                        QStringLiteral("За този месец вече е изплатена заплатата на избрания служител")}));
        QCOMPARE(count(t.db(), "zaplati"), qint64(1));
        QCOMPARE(count(t.db(), "kasa"), qint64(1));
        QCOMPARE(count(t.db(), "expenses"), qint64(1));
    }

    // salaryStart is the period before the clock's month, crossing into the previous year in
    // January. salaryYears runs from the first-use year to the clock's year.
    void theSalaryScreenOpensOnTheMonthBefore()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock(kJanuary);
        // The later assertions expect Payroll to see changes made to this local session, so it
        // must outlive payroll and stay the same object.
        staff::Session session = kSession;
        Payroll payroll(t.db(), clock, session);
        QCOMPARE(*payroll.salaryStart(), (Period{2026, 12})); // January opens on December of the year before
        QCOMPARE(payroll.salaryYears(), (QList<int>{2025, 2026, 2027}));
        // With first use moved into the clock's own month there is no earlier month to open on.
        // salaryStart then errs with its own caption, and only the current year is listed.
        session.firstUseMonth = 1;
        session.firstUseYear = 2027;
        QCOMPARE(payroll.salaryStart().error().text, QStringLiteral("Програмата не е била нсталирана предния месец"));
        QCOMPARE(payroll.salaryStart().error().caption, QStringLiteral("Съобщение"));
        QCOMPARE(payroll.salaryYears(), (QList<int>{2027}));
        QCOMPARE(staff::monthName(1), QStringLiteral("Януари"));
        QCOMPARE(staff::monthName(12), QStringLiteral("Декември"));
    }

    // salaryMonth gathers one period's earnings rows and settlements, for one clerk or for all
    // when given no id, and says whether pay may be called. activeClerks and paidSalaries feed the
    // clerk list and the paid report.
    void theMonthShowsItsRowsAndWhetherItCanBePaid()
    {
        testing::MigratedDatabase t;
        core::FixedClock clock(kJanuary);
        const qint64 ivan = addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("0"));
        const qint64 maria = addClerk(t.db(), QStringLiteral("Мария"), QStringLiteral("600"));
        const qint64 left = addClerk(t.db(), QStringLiteral("Асен"), QStringLiteral("600"), false);
        const Period december{2026, 12};
        Payroll payroll(t.db(), clock, kSession);
        // With pay 0 and no rows there is nothing to pay, while a pay of 600 alone is enough.
        QVERIFY(!payroll.salaryMonth(ivan, december)->payable);   // nothing entered, no pay
        QVERIFY(payroll.salaryMonth(maria, december)->payable);   // the fixed pay alone
        addRow(t.db(), ivan, december, QStringLiteral("12.30"), QStringLiteral("От поръчка"));
        addRow(t.db(), ivan, december, QStringLiteral("-5"), QStringLiteral("Аванс"));
        // The inactive clerk's row shows up only in the all-clerks view below.
        addRow(t.db(), left, december, QStringLiteral("3"));
        const auto month = payroll.salaryMonth(ivan, december);
        QVERIFY(month->payable);
        QCOMPARE(month->rows.size(), 2);
        // A positive row reads as an earning and a negative one as an advance given as a positive
        // amount; each row also carries the clerk's name.
        QCOMPARE(month->rows[0].earning(), money(QStringLiteral("12.30")));
        QCOMPARE(month->rows[0].advance(), std::nullopt);
        QCOMPARE(month->rows[1].advance(), money(QStringLiteral("5")));
        QCOMPARE(month->rows[1].clerk, QStringLiteral("Иван"));

        // Once settled, the month is no longer payable and lists its one settlement of the fixed
        // 600.
        QVERIFY(payroll.pay(maria, december, kYes));
        const auto paid = payroll.salaryMonth(maria, december);
        QVERIFY(!paid->payable);
        QCOMPARE(paid->settlements.size(), 1);
        QCOMPARE(paid->settlements[0].amount(), money(QStringLiteral("600")));

        // Without a clerk the view is not payable and shows no settlements, but it lists every
        // clerk's rows for the period: two for the first clerk, one for the inactive one and none
        // for the settled clerk.
        const auto everyone = payroll.salaryMonth(std::nullopt, december);
        QVERIFY(!everyone->payable);
        QVERIFY(everyone->settlements.isEmpty());
        QCOMPARE(everyone->rows.size(), 3); // the one who left too

        // Periods before first use are refused here as in pay.
        QCOMPARE(payroll.salaryMonth(ivan, {2025, 2}).error().text,
                 QStringLiteral("Програмата не е била нсталирана за избрания месец"));
        // Inactive clerks are left out; clerk 1, named as in the session, is present without the
        // test adding it, so it comes with the migrated database.
        QCOMPARE(payroll.activeClerks(Payroll::Order::ByName),
                 (QList<staff::ClerkChoice>{{1, QStringLiteral("Administrator")}, {ivan, QStringLiteral("Иван")},
                                            {maria, QStringLiteral("Мария")}}));
        // The paid report has one row per settlement, with the clerk's name and the settled
        // period.
        const QList<staff::SettlementRow> report = payroll.paidSalaries();
        QCOMPARE(report.size(), 1);
        QCOMPARE(report[0].clerk, QStringLiteral("Мария"));
        QCOMPARE(report[0].period, december);
    }
};

int main(int argc, char **argv)
{
    // The application object exists before both test classes run in turn.
    QCoreApplication app(argc, argv);
    return runTests<PayrollEntryTest, SalaryTest>(argc, argv);
}

#include "tst_payroll.moc"
