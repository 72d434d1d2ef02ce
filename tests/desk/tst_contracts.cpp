/*
 * Tests Contracts. It creates service contracts with their planned home visits and instalments,
 * takes instalment payments into the cash and income tables, changes and annuls contracts, and
 * records visits as done. The Desk fixture holds a migrated database with firm 5 and technician 2,
 * a fixed clock at 10:30:15 on the desk's today, and a clerk session. planRows and paymentRows
 * flatten the tables involved, so each test compares the whole stored effect. Calls that need the
 * user's consent return an error carrying a confirm key, and the caller repeats the call with that
 * key.
 */
#include "DeskFixtures.h"
#include "desk/Contracts.h"
#include "staff/Session.h"
#include "TestMain.h"

using namespace desk;
using testing::kDeskToday;
using testing::money;
using testing::Rows;
using testing::rows;
using testing::scalar;

// Lets ContractForm be used as a QTest data column in the refusal cases.
Q_DECLARE_METATYPE(desk::ContractForm)

namespace {

QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

const QString kFirm = QStringLiteral("Фирма \"Алфа\" ООД");

// Tags each row with a constant first column. It lists the contract rows, then the visits by date,
// then the instalments by date, turning booleans into words and a null note into an empty string.
Rows planRows(store::Database &db)
{
    return rows(db, QStringLiteral("select 'contract', DogNo, DateDog, idClient, OpisUredi, FreqVisit, endDate, Taksa "
                                   "from contracts order by id"), 8)
        + rows(db, QStringLiteral("select 'visit', DateVisit, ClientName, ClientAdres, idContract, "
                                  "case when visited then 'done' else 'planned' end, coalesce(Notes, '') "
                                  "from HomeVisit order by DateVisit, id"), 7)
        + rows(db, QStringLiteral("select 'instalment', DogNo, data, suma, case when payed then 'paid' else 'unpaid' end "
                                  "from payDog order by data, id"), 5);
}

// Every row a payment writes, table by table.
Rows paymentRows(store::Database &db)
{
    // Joins the income type, so the expected rows name it as Абонаменти and not by id.
    return rows(db, QStringLiteral("select 'kasa', Data, Chas, Suma, idVal, Notes, UserID from kasa order by id"), 7)
        + rows(db, QStringLiteral("select 'prihodi', p.Data, t.Type, p.Suma, p.notes from prihodi p "
                                  "join typepr t on t.id = p.TypeID order by p.id"), 5)
        + rows(db, QStringLiteral("select 'pech', Data, Pech, idVal, idNote from pech order by id"), 5)
        + rows(db, QStringLiteral("select 'payNoFact', idClient, data, opis, suma from payNoFact order by id"), 5)
        + rows(db, QStringLiteral("select 'paid', data from payDog where payed = true order by data"), 2);
}

// A monthly contract from today to the end of March: visits on the 15th, instalments on the 20th.
ContractForm monthlyForm()
{
    // The fee of 120 appears as 1200000 in the stored Taksa and suma columns, as the expected rows
    // show.
    ContractForm f;
    f.number = QStringLiteral("7");
    f.client = kFirm;
    f.devices = QStringLiteral("Копир \"X\"");
    f.frequency = VisitFrequency::Monthly;
    f.firstDay = 15;
    f.begin = kDeskToday;
    f.end = d("2027-03-31");
    f.fee = money("120");
    f.payDay = 20;
    return f;
}


struct Desk
{
    ContractForm monthly() const { return monthlyForm(); }

    // The firm's name matches kFirm, so contracts written for that name are tied to client 5.
    Desk()
    {
        store::Query(t.db(), QStringLiteral("insert into firms (ID, Name, Adres) values (5, :name, 'ул. \"Роза\" 3')"))
            .bind(QStringLiteral(":name"), kFirm)
            .exec();
        testing::addTechnician(t.db(), 2, QStringLiteral("Иван"));
    }

    // Returns 0 when no visit is planned on that day.
    qint64 visitOn(const char *iso)
    {
        store::Query q(t.db(), QStringLiteral("select id from HomeVisit where DateVisit = :day"));
        q.bind(QStringLiteral(":day"), d(iso)).exec();
        return q.next() ? q.integer(0) : 0;
    }

    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 30, 15))};
    staff::Session session{.clerkId = 4, .clerkName = QStringLiteral("Мария Иванова"), .rights = QString(42, u'1')};
    // Declared last, because members initialise in declaration order and Contracts needs the
    // database, clock and session already built.
    Contracts contracts{t.db(), clock, session};
};

const QString kAddress = QStringLiteral("ул. \"Роза\" 3");

// Builds one expected visit row of planRows for contract 7, carrying the firm's name and address.
QString visit(const char *day, const char *state = "planned", const char *notes = "")
{
    return QStringLiteral("visit|%1|%2|%3|7|%4|%5")
        .arg(QString::fromLatin1(day), kFirm, kAddress, QString::fromLatin1(state), QString::fromUtf8(notes));
}

// 1200000 is the stored amount of the 120 fee.
QString instalment(const char *day, const char *state = "unpaid", qint64 units = 1200000)
{
    return QStringLiteral("instalment|7|%1|%2|%3").arg(QString::fromLatin1(day)).arg(units).arg(QString::fromLatin1(state));
}

} // namespace

class ContractsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewContractWritesItsPlan()
    {
        Desk desk;
        QCOMPARE(desk.contracts.create(desk.monthly()).ok(), true);
        // The contract starts today with client 5, visit frequency 1 for Monthly and the fee in
        // stored units. The 15th of March is absent because it falls within a month of the
        // 2027-03-31 end, while the 20 March instalment is kept before the end.
        const Rows expected{
            QStringLiteral("contract|7|2026-12-13|5|Копир \"X\"|1|2027-03-31|1200000"),
            visit("2026-12-15"), visit("2027-01-15"), visit("2027-02-15"),
            instalment("2026-12-20"), instalment("2027-01-20"), instalment("2027-02-20"), instalment("2027-03-20")};
        QCOMPARE(planRows(desk.t.db()), expected);
        QCOMPARE(desk.contracts.list(true).size(), 1);
        QCOMPARE(desk.contracts.list(true).at(0).client, kFirm);
    }

    void badInputIsRefusedAndNothingStored_data()
    {
        QTest::addColumn<ContractForm>("form");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        ContractForm f = monthlyForm();
        f.number = QStringLiteral(" ");
        QTest::newRow("no number") << f << "Въведете номер на договора!" << "number";
        f = monthlyForm();
        f.number = QStringLiteral("9");
        // Number 9 is taken by the contract the test creates before trying each form.
        QTest::newRow("number taken") << f << "Toзи номер на договор вече съществува!" << "number";
        f = monthlyForm();
        f.fee = money("0");
        QTest::newRow("no fee") << f << "Tаксата трябва да е положително число!" << "fee";
        // fee still holds zero from the previous row, and reset empties it, so an unreadable fee
        // gets the same message.
        f.fee.reset();
        QTest::newRow("unreadable fee") << f << "Tаксата трябва да е положително число!" << "fee";
        f = monthlyForm();
        f.frequency = VisitFrequency::Typed;
        QTest::newRow("no typed dates") << f << "Въведете дати за посещения при клиента!" << "dates";
        // 2027-04-01 is one day after the 2027-03-31 end.
        f.dates = {d("2027-01-10"), d("2027-04-01")};
        QTest::newRow("a typed date after the end") << f << "Въведената дата е след крайния срок на договора!" << "dates";
        f = monthlyForm();
        f.frequency = VisitFrequency::Weekly;
        QTest::newRow("no weekdays") << f << "Отбележете дни от седмицата за посещения при клиента!" << "weekdays";
    }

    void badInputIsRefusedAndNothingStored()
    {
        QFETCH(ContractForm, form);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Desk desk;
        ContractForm other = desk.monthly();
        other.number = QStringLiteral("9");
        // Creates contract 9 first, both for the taken-number case and so the snapshot holds real
        // rows to compare.
        QVERIFY(desk.contracts.create(other).ok());
        const Rows before = planRows(desk.t.db());
        const auto outcome = desk.contracts.create(form);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error().text, text);
        QCOMPARE(outcome.error().field, field);
        // A refused form must leave every contract, visit and instalment row as it was.
        QCOMPARE(planRows(desk.t.db()), before);
    }

    void anInstalmentWritesItsRows()
    {
        Desk desk;
        QVERIFY(desk.contracts.create(desk.monthly()).ok());
        const auto asked = desk.contracts.payNext(7);
        QVERIFY(!asked.ok());
        // Without the key, payNext only asks, naming the due date of the next unpaid instalment,
        // and writes nothing.
        QCOMPARE(asked.error().text, QStringLiteral("Ще се извърши плащане за 20.12.2026\nЖелаете ли да продължите?"));
        QCOMPARE(paymentRows(desk.t.db()), Rows{});
        const auto paid = desk.contracts.payNext(7, {asked.error().confirm});
        QVERIFY(paid.ok());
        QCOMPARE(paid.value()->day, d("2026-12-20"));
        // The cash row carries the clock's date and time and UserID 4, which is the session's
        // clerkId. The income note names December 2026, the instalment's month, not the payment
        // day. payNoFact is written for client 5, and the 20 December instalment is marked paid.
        const Rows expected{
            QStringLiteral("kasa|2026-12-13|10:30:15|1200000|1|По абонаментен договор №7, %1|4").arg(kFirm),
            QStringLiteral("prihodi|2026-12-13|Абонаменти|1200000|По договор №7, %1 за декември 2026").arg(kFirm),
            QStringLiteral("pech|2026-12-13|1200000|1|6"),
            QStringLiteral("payNoFact|5|2026-12-13|Плащане по договор №7 - за декември 2026|1200000"),
            QStringLiteral("paid|2026-12-20")};
        QCOMPARE(paymentRows(desk.t.db()), expected);

        // The next one is January's, and its answer does not pay February's.
        const auto january = desk.contracts.payNext(7);
        // The confirm key is tied to one instalment's id, here the second one. Once January is
        // paid, the same key no longer matches February's instalment and is refused.
        QCOMPARE(january.error().confirm, Contracts::payKey(desk.contracts.instalments(7).at(1).id));
        QVERIFY(desk.contracts.payNext(7, {january.error().confirm}).ok());
        // Two instalments of 1200000 each give 2400000.
        QCOMPARE(scalar(desk.t.db(), QStringLiteral("select sum(Pech) from pech")), qint64(2400000));
        QVERIFY(!desk.contracts.payNext(7, {january.error().confirm}).ok()); // February's is asked for
    }

    void nothingIsLeftToPay()
    {
        Desk desk;
        QVERIFY(desk.contracts.create(desk.monthly()).ok());
        store::Query(desk.t.db(), QStringLiteral("update payDog set payed = true")).exec();
        const auto outcome = desk.contracts.payNext(7);
        QVERIFY(outcome.ok());
        // With nothing left, the outcome is ok but carries no instalment, and no cash row is
        // written.
        QVERIFY(!outcome.value().has_value());
        QCOMPARE(scalar(desk.t.db(), QStringLiteral("select count(*) from kasa")), qint64(0));
    }

    void twoWorkstationsPayingOneInstalmentWriteOneSetOfRows()
    {
        Desk desk;
        QVERIFY(desk.contracts.create(desk.monthly()).ok());
        // The key is fetched once, and both workstations pay with it at the same time.
        const QString yes = desk.contracts.payNext(7).error().confirm;
        QAtomicInt paid, refused;
        const QStringList errors = testing::atTheSameTime(2, [&](int) {
            auto db = desk.t.connectAgain();
            Contracts contracts(*db, desk.clock, desk.session);
            const auto outcome = contracts.payNext(7, {yes});
            if (outcome.ok())
                paid.fetchAndAddRelaxed(1);
            else
                refused.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Exactly one run pays, and the other is refused rather than paying the same instalment
        // again.
        QCOMPARE(paid.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        for (const char *table : {"kasa", "prihodi", "pech", "payNoFact"})
            QCOMPARE(scalar(desk.t.db(), QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), qint64(1));
        QCOMPARE(scalar(desk.t.db(), QStringLiteral("select count(*) from payDog where payed = true")), qint64(1));
    }

    void aChangeKeepsDoneVisitsAndPaidInstalments()
    {
        Desk desk;
        ContractForm f = desk.monthly();
        // A pay day of 13 makes today's instalment the first one due.
        f.payDay = 13;
        QVERIFY(desk.contracts.create(f).ok());
        // The visit of the 15th recorded ahead of its day, and today's instalment paid.
        QVERIFY(desk.contracts.visitDone(desk.visitOn("2026-12-15"), 2, QStringLiteral("готово")).ok());
        // The inner call fetches the confirm key and the outer call pays with it.
        QVERIFY(desk.contracts.payNext(7, {desk.contracts.payNext(7).error().confirm}).ok());

        const auto form = desk.contracts.changeForm(7);
        QVERIFY(form.ok());
        // The form read back keeps the stored visit days and pay day.
        QCOMPARE(form->firstDay, 15);
        QCOMPARE(form->secondDay, 0);
        QCOMPARE(form->payDay, 13);
        ContractForm changed = *form;
        changed.firstDay = 4;
        changed.secondDay = 15;
        changed.fee = money("150");
        changed.end = d("2027-02-28");
        QVERIFY(desk.contracts.change(7, changed).ok());
        // The done visit keeps its notes, and the paid instalment keeps the old 1200000. The new
        // plan starts after them: visits on 2027-01-04 and 2027-01-15, since February's fall
        // within a month of the new 2027-02-28 end, and instalments at the new 1500000.
        const Rows expected{
            QStringLiteral("contract|7|2026-12-13|5|Копир \"X\"|1|2027-02-28|1500000"),
            visit("2026-12-15", "done", "готово"), visit("2027-01-04"), visit("2027-01-15"),
            instalment("2026-12-13", "paid"), instalment("2027-01-13", "unpaid", 1500000),
            instalment("2027-02-13", "unpaid", 1500000)};
        QCOMPARE(planRows(desk.t.db()), expected);
    }

    void aPaidFutureInstalmentRefusesChangeAndAnnulment()
    {
        Desk desk;
        QVERIFY(desk.contracts.create(desk.monthly()).ok());
        // Marks one instalment paid whose date lies after today.
        store::Query(desk.t.db(), QStringLiteral("update payDog set payed = true where data = '2027-01-20'")).exec();
        const Rows before = planRows(desk.t.db());
        const auto change = desk.contracts.change(7, desk.monthly());
        QCOMPARE(change.error().text,
                 QStringLiteral("Не можете да променяте условия по договор, \nпо който има направени бъдещи плащания!"));
        QCOMPARE(desk.contracts.changeForm(7).error().text, change.error().text);
        // The future payment blocks annulment even when the confirm key is given.
        const auto annul = desk.contracts.annul(7, {Contracts::annulKey()});
        QCOMPARE(annul.error().text, QStringLiteral("Не можете да анулирате договор, по който\nима направени бъдещи плащания!"));
        QCOMPARE(planRows(desk.t.db()), before);
    }

    void annulmentEndsTodayAndKeepsDoneVisits()
    {
        Desk desk;
        QVERIFY(desk.contracts.create(desk.monthly()).ok());
        QVERIFY(desk.contracts.visitDone(desk.visitOn("2026-12-15"), 2, QStringLiteral("ok")).ok());
        // Without the key, annul asks, with No as the default answer.
        const auto asked = desk.contracts.annul(7);
        QCOMPARE(asked.error().confirm, Contracts::annulKey());
        QCOMPARE(asked.error().defaultAnswer, core::DefaultAnswer::No);
        QCOMPARE(asked.error().caption, QStringLiteral("Анулиране"));
        QVERIFY(desk.contracts.annul(7, {Contracts::annulKey()}).ok());
        // The contract's end becomes today. Every unpaid instalment and planned visit is removed,
        // and only the done visit remains.
        const Rows expected{QStringLiteral("contract|7|2026-12-13|5|Копир \"X\"|1|2026-12-13|1200000"),
                            visit("2026-12-15", "done", "ok")};
        QCOMPARE(planRows(desk.t.db()), expected);
        QCOMPARE(desk.contracts.list(true).size(), 1); // ends today: still current
        // Moving the clock one day ahead makes the contract no longer current.
        desk.clock.set(QDateTime(kDeskToday.addDays(1), QTime(8, 0)));
        QCOMPARE(desk.contracts.list(true).size(), 0);
        QCOMPARE(desk.contracts.list(false).size(), 1);
    }

    void aVisitIsRecordedUpToAWeekAhead()
    {
        Desk desk;
        ContractForm f = desk.monthly();
        f.frequency = VisitFrequency::Typed;
        f.dates = {d("2026-12-20"), d("2026-12-21")};
        QVERIFY(desk.contracts.create(f).ok());
        // 2026-12-21 is eight days after today and is refused, while 2026-12-20, seven days ahead,
        // is accepted.
        const auto far = desk.contracts.visitDone(desk.visitOn("2026-12-21"), 2, QStringLiteral("x"));
        QCOMPARE(far.error().text,
                 QStringLiteral("Не можете да отчетете посещение, което е за\nтолкова отдалечена дата от днешната!"));
        QVERIFY(desk.contracts.visitDone(desk.visitOn("2026-12-20"), 2, QStringLiteral("сменен филтър")).ok());
        // The row stores the notes, the technician passed as idClerk, and today's date in
        // dd.MM.yyyy form in field2.
        QCOMPARE(rows(desk.t.db(), QStringLiteral("select DateVisit, case when visited then 'done' end, Notes, idClerk, field2 from HomeVisit "
                                                  "where visited = true"), 5),
                 Rows{QStringLiteral("2026-12-20|done|сменен филтър|2|13.12.2026")});
        // A visit already marked done cannot be recorded a second time.
        QVERIFY(!desk.contracts.visitDone(desk.visitOn("2026-12-20"), 2, QStringLiteral("again")).ok());
    }
};

VEDRINA_TEST_MAIN(ContractsTest)
#include "tst_contracts.moc"
