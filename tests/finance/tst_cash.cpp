/*
 * Tests the finance services: the cash-desk events and the ledger rows each one writes, their
 * refusals, the paged cash book and ledger model, periods and the profit summary. Desk gives each
 * test a fresh migrated database, a clock fixed at kToday and kNow, and a clerk session, with
 * finance::Services built over them. run() turns an Event into the call its entry screen would
 * make after the user's yes, and creates the supplier, firm or type on demand. ledgerRows()
 * flattens every ledger table into strings that can be compared. The three test classes share
 * these helpers and are registered together at the end.
 */
#include "core/Clock.h"
#include "finance/FinancialSummary.h"
#include "finance/Services.h"
#include "report/Grid.h"
#include "staff/Session.h"
#include "store/DbError.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "TestDatabase.h"
#include "TestMain.h"

using core::Money;
using finance::LedgerRow;
using finance::Period;
using store::Currency;
using store::ProfitSource;
using store::Query;
using testing::scalar;

namespace {

// This is the moment every Desk clock starts at; the expected dates and times in the row strings
// are built from it.
const QDate kToday(2026, 3, 7);
const QTime kNow(10, 15, 30);

// Dereferences the parse result, so callers pass only text known to parse. run() keeps the
// optional instead, so that bad amounts reach the services.
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

// A database with its services, a clerk at work and a fixed clock.
struct Desk
{
    // Declared before clock, session and services, so it is built first and t.db() is ready when
    // services is constructed.
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kToday, kNow)};
    // The clerk of the cash desk: supplier transactions, client debts, expenses and
    // incomes, the cash book, the profit report and the summary.
    staff::Session session{.clerkId = 7, .clerkName = QStringLiteral("Петя"), .rights = rights({31, 32, 34, 35, 36, 37})};

    // Builds a 42-character rights string of '2' and sets each granted right, counted from 1, to
    // '1'; for {31} only index 30 becomes '1'. aClerkWithoutTheRightIsRefused sets one such
    // position back to '2' to take a right away.
    static QString rights(const QList<int> &granted)
    {
        QString rights(42, u'2');
        for (int n : granted)
            rights[n - 1] = u'1';
        return rights;
    }
    // Must stay declared after t, clock and session, because members are initialized in
    // declaration order and the services are given all three.
    finance::Services services{t.db(), clock, session};

    store::Database &db() { return t.db(); }

    // Inserts a supplier by name and returns its id from the returning clause, so no second query
    // is needed; firm() does the same for firms.
    qint64 supplier(const QString &name)
    {
        Query q(db(), QStringLiteral("insert into delivers (Name) values (:n) returning id"));
        q.bind(QStringLiteral(":n"), name).exec();
        q.next();
        return q.integer(0);
    }
    qint64 firm(const QString &name)
    {
        Query q(db(), QStringLiteral("insert into firms (Name) values (:n) returning ID"));
        q.bind(QStringLiteral(":n"), name).exec();
        q.next();
        return q.integer(0);
    }
    // Posts a cash row through store::postCashEntry rather than a service, with ground "x" and a
    // trailing 1 that the cash book later shows as the clerk Administrator. The list and clock
    // tests use it to seed the book.
    void cash(const QDate &day, const QTime &time, const char *amount, Currency currency = Currency::Leva)
    {
        store::postCashEntry(db(), {day, time, money(amount), currency, QStringLiteral("x"), 1});
    }
};

// Every row of the ledgers an event may write, as "table|column|…" (money in units).
QStringList ledgerRows(store::Database &db)
{
    // Every table is read into the same six columns (day, time, amount, currency, notes, party),
    // so all ledgers compare as one list. Expenses and income have no time or currency column and
    // give an empty time and a fixed 1.
    struct Table { const char *name; const char *sql; };
    static const Table tables[] = {
        {"kasa", "select Data, Chas, Suma, idVal, Notes, UserID from kasa order by id"},
        {"payments", "select data, chas, Suma, idVal, Notes, idDost from payments order by id"},
        {"payClient", "select data, chas, Suma, idVal, Notes, idName from payClient order by id"},
        {"expenses", "select e.Data, '', e.Suma, 1, e.notes, t.Type from expenses e join typeexpenses t on t.id = e.TypeID order by e.id"},
        {"prihodi", "select e.Data, '', e.Suma, 1, e.notes, t.Type from prihodi e join typepr t on t.id = e.TypeID order by e.id"},
    };
    QStringList out;
    // Tables are read in the array's fixed order and rows by id, so expected lists must follow
    // kasa, payments, payClient, expenses, prihodi.
    for (const Table &table : tables) {
        Query q(db, QString::fromUtf8(table.sql));
        q.exec();
        // An invalid time, such as the empty string the typed ledgers select, becomes an empty
        // field rather than a formatted time.
        while (q.next())
            out << QStringList{QString::fromUtf8(table.name), q.date(0).toString(Qt::ISODate),
                               q.time(1).isValid() ? q.time(1).toString(QStringLiteral("HH:mm:ss")) : QString(),
                               QString::number(q.money(2).units()), q.text(3), q.text(4), q.text(5)}
                       .join(u'|');
    }
    return out;
}

// Gives an amount as the integer units Money holds, so expected rows match ledgerRows without
// depending on the unit size.
QString units(const char *amount) { return QString::number(money(amount).units()); }

// This answer accepts a confirmation whose key is "record", the key the services ask for in
// aTransactionIsConfirmedFirst.
const core::Answers kYes{QStringLiteral("record")};

// The first three pairs each share one service and differ by the direction flag, 0 for the first
// event and 1 for the second. Expense and Income instead choose between two ledgers.
enum class Event { SupplierPayment, SupplierRefund, ClientPayment, ClientPayout, CashOut, CashIn, Expense, Income };

// Runs an event as its screen would after the user's yes; its party or type is made on
// the first run.
core::Result<void> run(Desk &d, Event event, const char *amount, Currency currency, const QString &ground)
{
    // The lowest existing supplier and firm ids are reused, so the first run creates the party and
    // later runs in the same Desk write to it. A result not above 0 is taken as none existing yet.
    qint64 supplier = scalar(d.db(), QStringLiteral("select min(id) from delivers"));
    if (supplier <= 0)
        supplier = d.supplier(QStringLiteral("Доставчик 'Иванов' ООД"));
    qint64 firm = scalar(d.db(), QStringLiteral("select min(ID) from firms"));
    if (firm <= 0)
        firm = d.firm(QStringLiteral("Клиент ЕООД"));
    // The parsed amount stays optional and is passed on as it is, so an empty or non-numeric
    // amount reaches the service, which must refuse it.
    const auto typed = Money::parse(QString::fromUtf8(amount));
    switch (event) {
    case Event::SupplierPayment:
    case Event::SupplierRefund:
        return d.services.suppliers.record({supplier, event == Event::SupplierPayment ? 0 : 1, typed, currency, ground}, kYes);
    case Event::ClientPayment:
    case Event::ClientPayout:
        return d.services.clients.record({firm, event == Event::ClientPayment ? 0 : 1, typed, currency, ground}, kYes);
    case Event::CashOut:
    case Event::CashIn:
        return d.services.cashBook.record({event == Event::CashOut ? 0 : 1, typed, currency, ground}, kYes);
    case Event::Expense:
    case Event::Income: {
        // No currency is passed to the typed ledgers. An expense or income given in dollars or
        // euros is therefore still written with currency 1, as the data rows for the expense and
        // the income expect.
        finance::TypedLedger &ledger = event == Event::Expense ? d.services.expenses : d.services.incomes;
        const auto known = ledger.types();
        // Takes the first listed type, or adds "Наем". value() assumes the add succeeds, so a test
        // that denies the expense right adds the type beforehand.
        const qint64 type = known.isEmpty() ? ledger.addType(QStringLiteral("Наем")).value() : known[0].id;
        return ledger.record({type, typed, ground});
    }
    }
    // Reached only with a value outside the enumerators, since every case above returns.
    return {};
}

} // namespace

// Registers Event with Qt's metatype system so it can be a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(Event)

class CashEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names the event, its input, and the exact ledger rows it must leave, in the order
    // ledgerRows reads them.
    void eachEventWritesItsRows_data()
    {
        QTest::addColumn<Event>("event");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<QString>("ground");
        QTest::addColumn<QStringList>("rows");
        const QString day = kToday.toString(Qt::ISODate);
        const QString now = kNow.toString(QStringLiteral("HH:mm:ss"));
        // Builds one expected row. The day is always kToday, and the currency is the stored
        // number, which these rows give as 1 for leva, 2 for dollars and 3 for euros.
        const auto r = [&](const char *table, const QString &time, const char *amount, int currency, const QString &ground,
                           const QString &who) {
            return QStringList{QString::fromUtf8(table), day, time, units(amount), QString::number(currency), ground, who}
                .join(u'|');
        };
        const QString supplierName = QStringLiteral("Доставчик 'Иванов' ООД");
        // A supplier payment writes a negative kasa row, noted with a label and the supplier's
        // name, and a negative payments row with the ground. Its party column is 1, the supplier
        // run() created, while kasa's is 7, the session clerk.
        QTest::newRow("a payment to a supplier")
            << Event::SupplierPayment << "100" << Currency::Leva << "Фактура \"12\""
            << QStringList{r("kasa", now, "-100", 1, QStringLiteral("Плащане - ") + supplierName, "7"),
                           r("payments", now, "-100", 1, QStringLiteral("Фактура \"12\""), "1")};
        // The spaces around the ground are trimmed in payments, and the refund enters both ledgers
        // as a positive amount.
        QTest::newRow("a refund from a supplier, in dollars")
            << Event::SupplierRefund << "20.5" << Currency::Usd << "  върнати пари  "
            << QStringList{r("kasa", now, "20.5", 2, QStringLiteral("Възстановяване - ") + supplierName, "7"),
                           r("payments", now, "20.5", 2, QStringLiteral("върнати пари"), "1")};
        // A client payment brings 50 into the cash box but is written as -50 on the client's
        // account, the opposite sign of the kasa row; a payout reverses both signs.
        QTest::newRow("a payment by a client turns the cash round")
            << Event::ClientPayment << "50" << Currency::Leva << "по фактура"
            << QStringList{r("kasa", now, "50", 1, QStringLiteral("Плащане - Клиент ЕООД"), "7"),
                           r("payClient", now, "-50", 1, QStringLiteral("по фактура"), "1")};
        QTest::newRow("money paid out to a client")
            << Event::ClientPayout << "5" << Currency::Eur << "надплатено"
            << QStringList{r("kasa", now, "-5", 3, QStringLiteral("Изплащане - Клиент ЕООД"), "7"),
                           r("payClient", now, "5", 3, QStringLiteral("надплатено"), "1")};
        QTest::newRow("cash taken out by hand")
            << Event::CashOut << "12.34" << Currency::Leva << "за куриер 'Бърз'"
            << QStringList{r("kasa", now, "-12.34", 1, QStringLiteral("за куриер 'Бърз'"), "7")};
        QTest::newRow("cash put in by hand, in euros")
            << Event::CashIn << "300" << Currency::Eur << "начална наличност"
            << QStringList{r("kasa", now, "300", 3, QStringLiteral("начална наличност"), "7")};
        // Given in dollars but stored as 1, because run() gives the typed ledgers no currency. The
        // kasa row carries the amount out as -50, and the expense row holds 50 with no time.
        QTest::newRow("an expense, in leva")
            << Event::Expense << "50" << Currency::Usd << "за март"
            << QStringList{r("kasa", now, "-50", 1, QStringLiteral("Разход за Наем"), "7"),
                           r("expenses", {}, "50", 1, QStringLiteral("за март"), QStringLiteral("Наем"))};
        // An empty ground is accepted here, unlike for the supplier, client and cash-book events,
        // and it stays empty in prihodi.
        QTest::newRow("an income, in leva, without a ground")
            << Event::Income << "50" << Currency::Eur << ""
            << QStringList{r("kasa", now, "50", 1, QStringLiteral("Приход от Наем"), "7"),
                           r("prihodi", {}, "50", 1, QString(), QStringLiteral("Наем"))};
    }

    // run() receives the amount as UTF-8 bytes, matching how the data rows were written; on
    // failure the service's own text is printed.
    void eachEventWritesItsRows()
    {
        QFETCH(Event, event);
        QFETCH(QString, amount);
        QFETCH(Currency, currency);
        QFETCH(QString, ground);
        QFETCH(QStringList, rows);
        Desk d;
        const auto done = run(d, event, amount.toUtf8().constData(), currency, ground);
        QVERIFY2(done.ok(), qPrintable(done.ok() ? QString() : done.error().text));
        QCOMPARE(ledgerRows(d.db()), rows);
    }

    // Each refusal is checked for its text, caption and field. The services word and caption them
    // differently, some with "!" and one with a trailing space, so the strings are compared
    // exactly.
    void badInputIsRefusedAndWritesNothing_data()
    {
        QTest::addColumn<Event>("event");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("ground");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        const QString positive = QStringLiteral("Моля въведете положително число!");
        const QString noGround = QStringLiteral("Моля въведете основание за транзакцията на сумата!");
        QTest::newRow("supplier: no amount") << Event::SupplierPayment << "" << "x" << positive << "Грешка" << "amount";
        QTest::newRow("supplier: zero") << Event::SupplierPayment << "0" << "x" << positive << "Грешка" << "amount";
        QTest::newRow("supplier: negative") << Event::SupplierRefund << "-5" << "x" << positive << "Грешка" << "amount";
        QTest::newRow("supplier: blank ground") << Event::SupplierPayment << "5" << "   " << noGround << "Грешка" << "ground";
        QTest::newRow("client: blank ground") << Event::ClientPayment << "5" << "" << noGround << "Грешка" << "ground";
        QTest::newRow("cash: zero") << Event::CashIn << "0,00" << "x" << "Моля въведете положително число"
                                    << "Съобщение" << "amount";
        QTest::newRow("cash: blank ground") << Event::CashOut << "1" << " " << "Моля въведете основание за транзакцията! "
                                            << "Съобщение" << "ground";
        QTest::newRow("expense: negative") << Event::Expense << "-1" << "" << "Въведете сума, по-голяма от нула"
                                           << "Съобщение" << "amount";
        QTest::newRow("income: no amount") << Event::Income << "" << "" << "Въведете сума, по-голяма от нула"
                                           << "Съобщение" << "amount";
    }

    void badInputIsRefusedAndWritesNothing()
    {
        QFETCH(Event, event);
        QFETCH(QString, amount);
        QFETCH(QString, ground);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        Desk d;
        const auto done = run(d, event, amount.toUtf8().constData(), Currency::Leva, ground);
        QVERIFY(!done);
        QCOMPARE(done.error().text, text);
        QCOMPARE(done.error().caption, caption);
        QCOMPARE(done.error().field, field);
        // An empty list shows that a refused event wrote no row in any ledger.
        QCOMPARE(ledgerRows(d.db()), QStringList());
    }

    // The expense type is an optional id. Giving none at all, or an id that names no type (such as
    // 99 in the income ledger), brings the same message.
    void anExpenseWithoutATypeIsRefused()
    {
        Desk d;
        const auto done = d.services.expenses.record({std::nullopt, money("5"), {}});
        QCOMPARE(done.error(), (core::DomainError{QStringLiteral("Въведете вида на разхода!"), QStringLiteral("Съобщение"),
                                                  QStringLiteral("type"), core::PromptIcon::Error}));
        // A type removed meanwhile counts as none.
        QCOMPARE(d.services.incomes.record({qint64(99), money("5"), {}}).error().text,
                 QStringLiteral("Въведете вида на разхода!"));
        QCOMPARE(ledgerRows(d.db()), QStringList());
    }

    // The transactions that cannot be undone ask first; nothing is written before the yes.
    void aTransactionIsConfirmedFirst()
    {
        // Both record calls pass empty answers. Each returns a Question error whose confirm key is
        // "record", and no ledger row exists afterwards.
        Desk d;
        const qint64 supplier = d.supplier(QStringLiteral("Доставчик"));
        const auto account = d.services.suppliers.record({supplier, 0, money("5"), Currency::Leva, QStringLiteral("x")}, {});
        QCOMPARE(account.error(), (core::DomainError{QStringLiteral("Моля потвърдете транзакцията!"), QStringLiteral("Съобщение"),
                                                     {}, core::PromptIcon::Question, QStringLiteral("record")}));
        // The cash book's question also warns that the transaction cannot be deleted, and points
        // at the amount field.
        const auto cash = d.services.cashBook.record({0, money("5"), Currency::Leva, QStringLiteral("x")}, {});
        QCOMPARE(cash.error(),
                 (core::DomainError{QStringLiteral("ВНИМАНИЕ! След запис няма да можете да изтриете направената транзакция!\n\n"
                                                   "Желате ли да запишете въведените данни?"),
                                    QStringLiteral("Транзакция"), QStringLiteral("amount"), core::PromptIcon::Question,
                                    QStringLiteral("record")}));
        QCOMPARE(ledgerRows(d.db()), QStringList());
    }

    // A workstation whose clock went back may not post under the cash book's newest row.
    void theEntryScreensRefuseWhileTheNewestCashRowIsLater_data()
    {
        QTest::addColumn<Event>("event");
        QTest::newRow("cash book") << Event::CashIn;
        QTest::newRow("expense") << Event::Expense;
        QTest::newRow("income") << Event::Income;
    }

    // A cash row dated one day after kToday is seeded. Cash-book, expense and income entries then
    // refuse with text starting "Днешната дата е предишна" and leave the ledgers unchanged. Moving
    // the clock to that day lets the same event go through.
    void theEntryScreensRefuseWhileTheNewestCashRowIsLater()
    {
        QFETCH(Event, event);
        Desk d;
        d.cash(kToday.addDays(1), QTime(8, 0), "1");
        const QStringList before = ledgerRows(d.db());
        const auto done = run(d, event, "10", Currency::Leva, QStringLiteral("x"));
        QVERIFY(!done);
        QVERIFY(done.error().text.startsWith(QStringLiteral("Днешната дата е предишна")));
        QCOMPARE(ledgerRows(d.db()), before);

        d.clock.set(QDateTime(kToday.addDays(1), kNow)); // the clock is right again
        QVERIFY(run(d, event, "10", Currency::Leva, QStringLiteral("x")).ok());
    }

    // The event fails at its second table: the cash row written first goes with it.
    void aFailureAfterTheCashRowLeavesNoRow_data()
    {
        QTest::addColumn<Event>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("supplier payment") << Event::SupplierPayment << "payments";
        QTest::newRow("client payment") << Event::ClientPayment << "payClient";
        QTest::newRow("expense") << Event::Expense << "expenses";
        QTest::newRow("income") << Event::Income << "prihodi";
    }

    void aFailureAfterTheCashRowLeavesNoRow()
    {
        QFETCH(Event, event);
        QFETCH(QString, table);
        Desk d;
        // Dropping the event's second table makes its insert throw store::DbError. The kasa count
        // of 0 shows that the cash row written before it did not stay.
        Query(d.db(), QStringLiteral("drop table ") + table).exec();
        QVERIFY_THROWS_EXCEPTION(store::DbError, (void)run(d, event, "10", Currency::Leva, QStringLiteral("x")));
        QCOMPARE(scalar(d.db(), QStringLiteral("select count(*) from kasa")), qint64(0));
    }

    // Each writer tests the clerk's right itself, whatever opened its screen.
    void aClerkWithoutTheRightIsRefused_data()
    {
        QTest::addColumn<Event>("event");
        QTest::addColumn<int>("right");
        QTest::newRow("supplier transaction") << Event::SupplierPayment << 31;
        QTest::newRow("client transaction") << Event::ClientPayment << 32;
        QTest::newRow("cash book") << Event::CashOut << 35;
        QTest::newRow("expense") << Event::Expense << 34;
    }

    // Desk grants rights 31, 32, 34 and 35. The row's right is set back to '2', and the event is
    // refused with no row written.
    void aClerkWithoutTheRightIsRefused()
    {
        QFETCH(Event, event);
        QFETCH(int, right);
        Desk d;
        // The type is added while right 34 is still granted, because otherwise run() would call
        // value() on a refused addType. The check at the end shows that addType itself also needs
        // that right.
        QVERIFY(d.services.expenses.addType(QStringLiteral("Наем")).ok());
        d.session.rights[right - 1] = u'2';
        const auto done = run(d, event, "10", Currency::Leva, QStringLiteral("x"));
        QCOMPARE(done.error().text, QStringLiteral("Нямате права за тази операция!"));
        QCOMPARE(ledgerRows(d.db()), QStringList());
        if (event == Event::Expense)
            QVERIFY(!d.services.expenses.addType(QStringLiteral("Ток")));
    }

    // Names are trimmed and compared regardless of letter case, Cyrillic included. An add or
    // rename that matches another type's name in any case is refused with the Warning error.
    // Renaming a type to its own name in another case is allowed, and a blank name is refused.
    void typeNamesAreUniqueInAnyLetterCase()
    {
        Desk d;
        finance::TypedLedger &types = d.services.incomes;
        const auto rent = types.addType(QStringLiteral("  Наем 'офис'  "));
        QVERIFY(rent.ok());
        const auto phone = types.addType(QStringLiteral("Телефон"));
        QVERIFY(phone.ok());
        const core::DomainError exists{QStringLiteral("Вече е въведен такъв вид разход"), QStringLiteral("Съобщение"),
                                       QStringLiteral("typeName"), core::PromptIcon::Warning};
        QCOMPARE(types.addType(QStringLiteral("НАЕМ 'ОФИС'")).error(), exists);
        QCOMPARE(types.renameType(phone.value(), QStringLiteral("наем 'офис'")).error(), exists);
        QVERIFY(types.renameType(rent.value(), QStringLiteral("НАЕМ 'офис'")).ok()); // its own name, another case
        QCOMPARE(types.addType(QStringLiteral(" ")).error().text, QStringLiteral("Въведете вида на разхода!"));
        // The list keeps creation order and shows the renamed spelling.
        QCOMPARE(types.types(), (QList<finance::EntryType>{{rent.value(), QStringLiteral("НАЕМ 'офис'")},
                                                            {phone.value(), QStringLiteral("Телефон")}}));
        // The expenses keep types of their own.
        QVERIFY(d.services.expenses.addType(QStringLiteral("Телефон")).ok());
    }
};

class CashListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Newest first by day, time and posting order, read a page after another without a
    // row lost or repeated, and only the period's.
    void theCashBookIsReadNewestFirstPageByPage()
    {
        Desk d;
        // Five rows fall within the period. Newest first by day, then time, then posting order
        // gives 6, 4, 5, 2, 3; 5 comes before 2 because both share a moment and 5 was posted
        // later.
        d.cash(kToday.addDays(-10), QTime(9, 0), "-1"); // before the period
        d.cash(kToday.addDays(-2), QTime(17, 0), "2");
        d.cash(kToday.addDays(-2), QTime(9, 0), "3");
        d.cash(kToday, QTime(8, 0), "4");
        d.cash(kToday.addDays(-2), QTime(17, 0), "5"); // the same moment as "2", posted after it
        d.cash(kToday, QTime(11, 0), "6", Currency::Usd);
        d.cash(kToday.addDays(1), QTime(8, 0), "7");   // after the period
        // The period runs from five days back to kToday, so rows "-1" and "7" fall outside it. The
        // balances still count them: leva -1 + 2 + 3 + 4 + 5 + 7 = 20, and dollars 6.
        const Period period{kToday.addDays(-5), kToday};

        // A page shorter than the page size ends the reading. With size 1, the fifth full page is
        // followed by an empty one; with 50, the first page is already short.
        for (int pageSize : {1, 2, 3, 50}) {
            QStringList read;
            std::optional<LedgerRow> after;
            for (;;) {
                const QList<LedgerRow> page = d.services.cashBook.page(period, after, pageSize);
                for (const LedgerRow &row : page)
                    read << row.amount.toString();
                if (page.size() < pageSize)
                    break;
                // The last row of a page is the cursor for the next one. The expected list checks
                // that no row is skipped or repeated, even where two rows share a day and time.
                after = page.last();
            }
            QCOMPARE(read, (QStringList{"6.00", "4.00", "5.00", "2.00", "3.00"}));
        }
        // The first row on its own is the dollar 6, carrying the seeded ground "x" and the clerk
        // name Administrator for the trailing 1 that cash() passes.
        const LedgerRow first = d.services.cashBook.page(period, std::nullopt, 1).value(0);
        QCOMPARE(first.currency, Currency::Usd);
        QCOMPARE(first.ground, QStringLiteral("x"));
        QCOMPARE(first.clerk, QStringLiteral("Administrator"));

        // The balances are the whole book's.
        QCOMPARE(d.services.cashBook.balances(), (finance::Balances{money("20"), money("6"), Money()}));
    }

    void theListModelReadsFurtherPagesAsAsked()
    {
        Desk d;
        const qint64 supplier = d.supplier(QStringLiteral("Доставчик"));
        const qint64 other = d.supplier(QStringLiteral("Друг"));
        // This posts kPageSize + 5 leva rows of 1, spread over the last 20 days with varying
        // seconds, plus an old euro row and a row for another supplier. The balances expect 205
        // leva and -50 euros, so they hold only while kPageSize is 200.
        for (int i = 0; i < finance::LedgerModel::kPageSize + 5; ++i)
            store::postSupplierEntry(d.db(), {kToday.addDays(-(i % 20)), QTime(9, 0, i % 60), money("1"), Currency::Leva,
                                              QStringLiteral("доставка"), supplier});
        store::postSupplierEntry(d.db(), {kToday.addDays(-100), QTime(9, 0), money("-50"), Currency::Eur,
                                          QStringLiteral("стара"), supplier});
        store::postSupplierEntry(d.db(), {kToday, QTime(9, 0), money("9"), Currency::Leva, QStringLiteral("друг"), other});

        finance::LedgerModel model(d.services.suppliers.columns());
        // The reader starts thirty days back, so the 100-day-old euro row and the other supplier's
        // row are left out. After one fetchMore the model holds exactly kPageSize + 5 rows.
        model.load(d.services.suppliers.reader(supplier, Period::thisMonth(kToday).withFrom(kToday.addDays(-30))));
        QCOMPARE(model.rowCount(), finance::LedgerModel::kPageSize);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), finance::LedgerModel::kPageSize + 5);
        QVERIFY(!model.canFetchMore({}));
        // In and out in columns of their own, the account's.
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Задължение"));
        // A positive amount of 1 sits in column 2, headed "Задължение", and column 3 stays empty.
        QCOMPARE(model.index(0, 2).data(report::ValueRole).value<Money>(), money("1"));
        QCOMPARE(model.index(0, 3).data().toString(), QString());
        // Over the whole account, rows outside the period included; another's not.
        QCOMPARE(d.services.suppliers.balances(supplier),
                 (finance::Balances{money("205"), Money(), money("-50")}));
        // The other supplier's 9 leva count only on its own account.
        QCOMPARE(d.services.suppliers.balances(other).leva, money("9"));
    }

    void thereMustBeAPartyToKeepAnAccountFor()
    {
        Desk d;
        // With no suppliers the check fails with a Warning. Once two exist, parties lists them in
        // the order they were inserted, Б before А, not by name.
        QCOMPARE(d.services.suppliers.checkHasParties().error(),
                 (core::DomainError{QStringLiteral("Няма въведени доставчици"), QStringLiteral("Съобщение"), {},
                                    core::PromptIcon::Warning}));
        const qint64 second = d.supplier(QStringLiteral("Б"));
        const qint64 first = d.supplier(QStringLiteral("А"));
        QVERIFY(d.services.suppliers.checkHasParties().ok());
        QCOMPARE(d.services.suppliers.parties(), (QList<finance::Party>{{second, QStringLiteral("Б")}, {first, QStringLiteral("А")}}));
    }

    void periodsKeepTheirDatesInOrder()
    {
        // thisMonth on the first of a month is that single day. recentMonth goes back to the
        // previous month's first only when the day is the first, across a year end too; otherwise
        // it starts on this month's first.
        QCOMPARE(Period::thisMonth(QDate(2026, 3, 1)), (Period{QDate(2026, 3, 1), QDate(2026, 3, 1)}));
        QCOMPARE(Period::recentMonth(QDate(2026, 3, 1)), (Period{QDate(2026, 2, 1), QDate(2026, 3, 1)}));
        QCOMPARE(Period::recentMonth(QDate(2026, 1, 1)), (Period{QDate(2025, 12, 1), QDate(2026, 1, 1)}));
        QCOMPARE(Period::recentMonth(kToday), (Period{QDate(2026, 3, 1), kToday}));
        const Period p{QDate(2026, 3, 2), QDate(2026, 3, 5)};
        // withFrom past the end moves the start to the end. withTo past today stops at today, and
        // withTo before the start moves the end to the start.
        QCOMPARE(p.withFrom(QDate(2026, 3, 6)), (Period{QDate(2026, 3, 5), QDate(2026, 3, 5)}));
        QCOMPARE(p.withTo(QDate(2026, 3, 9), kToday), (Period{QDate(2026, 3, 2), kToday}));
        QCOMPARE(p.withTo(QDate(2026, 3, 1), kToday), (Period{QDate(2026, 3, 2), QDate(2026, 3, 2)}));
    }
};

class FinancialSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSummaryAddsUpThePeriodPerSourceAndCurrency()
    {
        Desk d;
        // Writes profit rows straight into the store, each dated daysAgo days before kToday.
        const auto accrue = [&](int daysAgo, ProfitSource source, Currency currency, const char *amount) {
            store::accrueProfit(d.db(), {kToday.addDays(-daysAgo), source, currency, money(amount)});
        };
        accrue(1, ProfitSource::PartsSale, Currency::Usd, "10");
        accrue(2, ProfitSource::PartsSale, Currency::Leva, "5");
        accrue(3, ProfitSource::LabourInOrder, Currency::Leva, "7");
        accrue(4, ProfitSource::LabourInOrder, Currency::Leva, "-7"); // reversed: 0, not empty
        accrue(1, ProfitSource::WarrantyOrders, Currency::Eur, "2");
        accrue(1, ProfitSource::Contracts, Currency::Leva, "40");
        accrue(40, ProfitSource::FeeInOrder, Currency::Leva, "99"); // before the period
        store::postTypedExpense(d.db(), {kToday.addDays(-1), QStringLiteral("Наем"), money("300"), {}});
        store::postTypedIncome(d.db(), {kToday, store::kContractsIncome, money("40"), {}});
        store::postTypedIncome(d.db(), {kToday.addDays(-40), store::kServicesIncome, money("8"), {}});

        // The period is the last ten days, which leaves out the entries made 40 days back.
        const finance::PeriodSums sums = d.services.profit.sums({kToday.addDays(-10), kToday});
        // Rates are needed because the sums hold dollars and euros.
        QVERIFY(finance::needsRates(sums));
        const store::DayRates rates{*core::Rate::parse(u"1.8"), *core::Rate::parse(u"2")};
        const auto lines = finance::financialSummary(sums, rates);
        const auto m = [](const char *amount) { return std::optional<Money>(money(amount)); };
        const std::nullopt_t none = std::nullopt;
        using L = finance::SummaryLine;
        // Eight lines come back, with indexes 0 to 4, 6, 8 and 9, so after the fifth line a line's
        // list position differs from its index.
        QCOMPARE(lines, (QList<L>{
                            {0, QStringLiteral("Печалба от продажба части"), m("5"), m("10"), none, m("23")},
                            {1, QStringLiteral("Печалба от части в поръчки"), none, none, none, none},
                            {2, QStringLiteral("Печалба от труд в поръчки"), m("0"), none, none, m("0")},
                            {3, QStringLiteral("Печалба от такса в поръчки"), none, none, none, none},
                            {4, QStringLiteral("Печалба от гаранционни поръчки"), none, none, m("2"), m("4")},
                            {6, QStringLiteral("От абонаментни договори"), m("40"), none, none, m("40")},
                            {8, QStringLiteral("Допълнителни приходи"), m("40"), none, none, m("40")},
                            {9, QStringLiteral("Разходи по дейността"), m("-300"), none, none, m("-300")},
                        }));

        // Without the day's rates, a line with dollars or euros has no total.
        const auto unrated = finance::financialSummary(sums, std::nullopt);
        QCOMPARE(unrated[0].total, std::nullopt);
        QCOMPARE(unrated[4].total, std::nullopt);
        // unrated[5] is the line with index 6. It holds only leva and keeps its total, while the
        // lines with foreign amounts lose theirs.
        QCOMPARE(unrated[5].total, m("40"));
    }

    void anEmptyPeriodHasEmptyLines()
    {
        Desk d;
        store::accrueProfit(d.db(), {kToday, ProfitSource::PartsSale, Currency::Leva, money("5")});
        // The only profit row is dated kToday, one day past the period's end, so the sums equal a
        // default PeriodSums and no rates are needed.
        const finance::PeriodSums sums = d.services.profit.sums({kToday.addDays(-5), kToday.addDays(-1)});
        QCOMPARE(sums, finance::PeriodSums());
        QVERIFY(!finance::needsRates(sums));
        const auto lines = finance::financialSummary(sums, std::nullopt);
        // All eight lines are still listed, each with no amount and no total.
        QCOMPARE(lines.size(), 8);
        for (const finance::SummaryLine &line : lines)
            QVERIFY(!line.leva && !line.usd && !line.eur && !line.total);
    }

    void theProfitReportNamesEachRowsSource()
    {
        Desk d;
        store::accrueProfit(d.db(), {kToday.addDays(-1), ProfitSource::FeeInOrder, Currency::Leva, money("3")});
        store::accrueProfit(d.db(), {kToday, ProfitSource::Contracts, Currency::Leva, money("4")});
        // A pech row inserted by hand, with an idNote of 5, is listed with an empty kind.
        Query(d.db(), QStringLiteral("insert into pech (Data, Pech, idVal, idNote) values (:d, 1, 1, 5)"))
            .bind(QStringLiteral(":d"), kToday)
            .exec();
        // Newest first: the two kToday rows come first, with the hand-inserted one (posted later)
        // ahead of the contracts row, then yesterday's fee row.
        const auto rows = d.services.profit.page({kToday.addDays(-1), kToday}, std::nullopt, 10);
        QStringList kinds;
        for (const LedgerRow &row : rows)
            kinds << row.kind;
        QCOMPARE(kinds, (QStringList{QString(), QStringLiteral("От абонаментни договори"), QStringLiteral("От такса в поръчка")}));
    }
};

// Registers all three test classes in one test executable.
VEDRINA_TEST_MAIN(CashEventsTest, CashListsTest, FinancialSummaryTest)

#include "tst_cash.moc"
