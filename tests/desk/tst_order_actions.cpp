/*
 * Tests the desk's order actions: annulment with its confirmation, refusals and ledger reversals,
 * waiting for parts, note saving, editing and the commands offered for each state and set of
 * rights. Orders come from OrderFixture and are read back through OrderSearch as FoundOrder
 * snapshots; each action takes such a snapshot and refuses when the stored order no longer matches
 * it. Ledger tables are read as one text row per record so whole tables can be compared, and
 * everything() joins all of them to prove that a refusal or failure wrote nothing. Two tests race
 * two connections, and one injects a trigger that fails midway.
 */
#include "DeskFixtures.h"
#include "desk/OrderActions.h"
#include "desk/OrderSearch.h"
#include "staff/Session.h"
#include "store/DbError.h"
#include "TestMain.h"

#include <QAtomicInt>

using namespace desk;
using testing::OrderFixture;
using testing::kDeskToday;
using testing::money;
using testing::scalar;

// Needed so these types can be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(testing::OrderFixture)
Q_DECLARE_METATYPE(desk::OrderCommands)

namespace {

// Ledger rows as the tests compare them: one text per row.
using Rows = QStringList;

// Turns each result row into cells joined by |, reading columns until value(i) is no longer valid;
// dates are written in ISO form so rows compare as text on both engines.
Rows rows(store::Query &q)
{
    q.exec();
    Rows out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; q.value(i).isValid(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

Rows rows(store::Database &db, const QString &sql)
{
    store::Query q(db, sql);
    return rows(q);
}

Rows cashRows(store::Database &db)
{
    return rows(db, QStringLiteral("select Data, Suma, idVal, Notes, UserID from kasa order by id"));
}
Rows accountRows(store::Database &db)
{
    return rows(db, QStringLiteral("select data, Suma, idVal, Notes, idName from payClient order by id"));
}
Rows earningRows(store::Database &db)
{
    // Booleans are turned into the words true and false in the query itself, so the text is the
    // same on both engines.
    return rows(db, QStringLiteral("select idClerk, data, mesec, godina, suma, noPor, case when payed then 'true' else 'false' end, notes from paymClerks order by id"));
}
Rows profitRows(store::Database &db)
{
    return rows(db, QStringLiteral("select Data, idNote, idVal, Pech from pech order by idNote"));
}
Rows orderRow(store::Database &db, qint64 number)
{
    store::Query q(db, QStringLiteral("select porState, case when payed then 'true' else 'false' end, payDate, "
                                      "case when ready then 'true' else 'false' end, readyDate, taksa, sumTrud, "
                                      "sumParts, sumAll, Pech from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number);
    return rows(q);
}

// A paid order of a technician who earned 12.00 on it.
OrderFixture paidOrder()
{
    OrderFixture o;
    o.number = 3;
    o.technician = 7;
    o.received = QDate(2026, 12, 1);
    o.ready = true;
    o.readyDay = QDate(2026, 12, 5);
    o.paid = true;
    o.paidDay = QDate(2026, 12, 6);
    o.state = 3;
    o.fee = money("10");
    o.labour = money("20.5");
    o.parts = money("5");
    o.total = money("35.5");
    o.profit = money("16");
    return o;
}

// Writes an unpaid earnings row of technician 7 for the order, in the order's month.
void earned(store::Database &db, qint64 order, const char *amount)
{
    store::Query(db, QStringLiteral("insert into paymClerks (idClerk, data, mesec, godina, suma, noPor, payed, notes) "
                                    "values (7, :day, 12, 2026, :amount, :order, false, 'От поръчка')"))
        .bind(QStringLiteral(":day"), QDate(2026, 12, 5))
        .bind(QStringLiteral(":amount"), money(amount))
        .bind(QStringLiteral(":order"), order)
        .exec();
}

struct Desk
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 30, 15))};
    // Clerk 4 with every right set to 1; the annulment cash row is written under this clerk id.
    staff::Session session{.clerkId = 4, .clerkName = QStringLiteral("Мария Иванова"), .rights = QString(42, u'1')};
    OrderSearch search{t.db(), clock};
    OrderActions actions{t.db(), clock, session};

    // Dereferenced without a check, so the order must exist.
    FoundOrder shown(qint64 number) { return *search.order(number); }
    // Ledger and earnings rows, so that a refusal can be seen to have written nothing.
    Rows everything()
    {
        return cashRows(t.db()) + accountRows(t.db()) + earningRows(t.db()) + profitRows(t.db()) + orderRow(t.db(), 3);
    }
};

// Answers that already hold the annulment's confirmation key, so annul goes straight to writing.
const core::Answers kYes{OrderActions::annulKey()};

} // namespace

class OrderActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void annulmentWritesExactlyTheReversals_data()
    {
        QTest::addColumn<OrderFixture>("order");
        QTest::addColumn<QStringList>("earnings"); // of the order before
        QTest::addColumn<bool>("onAccount");
        QTest::addColumn<Rows>("cash");
        QTest::addColumn<Rows>("account");
        QTest::addColumn<Rows>("newEarnings");
        QTest::addColumn<Rows>("profit");
        QTest::addColumn<Rows>("annulled");
        // The annulled order: state 9, paid and ready, fee, labour, total and profit zeroed, parts
        // 5.00 kept, and the original ready day left as it was.
        const Rows annulledPaid{QStringLiteral("9|true|2026-12-13|true|2026-12-05|0|0|50000|0|0")};
        QTest::newRow("paid in cash")
            << paidOrder() << QStringList{"12"} << false
            << Rows{"2026-12-13|-355000|1|Анулирана поръчка №3|4"} << Rows{}
            << Rows{"7|2026-12-13|12|2026|-120000|3|false|Анулирана поръчка"}
            << Rows{"2026-12-13|2|1|-85000", "2026-12-13|3|1|-100000"} << annulledPaid;
        QTest::newRow("paid on a firm's account")
            << paidOrder() << QStringList{"12"} << true << Rows{}
            << Rows{"2026-12-06|355000|1|От поръчка №3|5", "2026-12-13|-355000|1|Анулирана поръчка №3|5"}
            << Rows{"7|2026-12-13|12|2026|-120000|3|false|Анулирана поръчка"}
            << Rows{"2026-12-13|2|1|-85000", "2026-12-13|3|1|-100000"} << annulledPaid;
        OrderFixture unpaid = paidOrder();
        unpaid.paid = false;
        unpaid.paidDay = {};
        QTest::newRow("reported, not paid")
            << unpaid << QStringList{"12"} << false << Rows{} << Rows{}
            << Rows{"7|2026-12-13|12|2026|-120000|3|false|Анулирана поръчка"} << Rows{} << annulledPaid;
        QTest::newRow("earnings that came to nothing")
            << paidOrder() << QStringList{"12", "-12"} << false
            << Rows{"2026-12-13|-355000|1|Анулирана поръчка №3|4"} << Rows{} << Rows{}
            << Rows{"2026-12-13|2|1|-205000", "2026-12-13|3|1|-100000"} << annulledPaid;
        OrderFixture inWorkshop;
        inWorkshop.number = 3;
        inWorkshop.technician = 7;
        inWorkshop.parts = money("5");
        // Never reported: ready is set with today as its day and nothing is reversed.
        QTest::newRow("in the workshop")
            << inWorkshop << QStringList{} << false << Rows{} << Rows{} << Rows{} << Rows{}
            << Rows{"9|true|2026-12-13|true|2026-12-13|0|0|50000|0|0"};
    }

    void annulmentWritesExactlyTheReversals()
    {
        QFETCH(OrderFixture, order);
        QFETCH(QStringList, earnings);
        QFETCH(bool, onAccount);
        QFETCH(Rows, cash);
        QFETCH(Rows, account);
        QFETCH(Rows, newEarnings);
        QFETCH(Rows, profit);
        QFETCH(Rows, annulled);
        Desk d;
        testing::addOrder(d.t.db(), order);
        for (const QString &amount : earnings)
            earned(d.t.db(), order.number, amount.toLatin1().constData());
        if (onAccount)
            store::Query(d.t.db(), QStringLiteral("insert into payClient (data, chas, Suma, idVal, Notes, idName) "
                                                  "values ('2026-12-06', '11:00:00', 355000, 1, 'От поръчка №3', 5)"))
                .exec();
        const Rows earningsBefore = earningRows(d.t.db());

        const FoundOrder shown = d.shown(order.number);
        // The annul command must be offered before it is tried.
        QVERIFY(d.actions.commandsFor(shown).annul);
        // Without answers annul only asks: its error carries the confirmation key, text and
        // caption, with No as the default answer.
        const auto question = d.actions.annul(shown);
        QVERIFY(!question.ok());
        QCOMPARE(question.error().confirm, OrderActions::annulKey());
        QCOMPARE(question.error().text, QStringLiteral("Моля потвърдете анулирането на поръчката!"));
        QCOMPARE(question.error().caption, QStringLiteral("Анулиране"));
        QCOMPARE(question.error().defaultAnswer, core::DefaultAnswer::No);
        QVERIFY(d.actions.annul(shown, kYes).ok());

        QCOMPARE(cashRows(d.t.db()), cash);
        QCOMPARE(accountRows(d.t.db()), account);
        QCOMPARE(earningRows(d.t.db()), earningsBefore + newEarnings);
        QCOMPARE(profitRows(d.t.db()), profit);
        QCOMPARE(orderRow(d.t.db(), order.number), annulled);

        // Once annulled, it stays as it is.
        const Rows after = d.everything();
        // Annulling once more succeeds but writes nothing, and the command is no longer offered.
        QVERIFY(d.actions.annul(d.shown(order.number), kYes).ok());
        QVERIFY(!d.actions.commandsFor(d.shown(order.number)).annul);
        QCOMPARE(d.everything(), after);
    }

    void annulmentIsRefusedAndWritesNothing_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("text");
        // Each row adds one obstacle before annulment, and the refusal text names it.
        QTest::newRow("parts built in") << "insert into PartsInPor (idPor, idPart, amnt, priceLV) values (3, 1, 1, 50000)"
                                        << "Не може да се анулира ремонт, в който има вложени части!";
        QTest::newRow("still at a workshop")
            << "insert into externals (idPor, DateSend, back, success, payed, Contragent) "
               "values (3, '2026-12-01', false, false, false, 'Сервиз Бета')"
            << "Тази поръчка е изпратена в Сервиз Бета и не е върната!";
    }

    void annulmentIsRefusedAndWritesNothing()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, text);
        Desk d;
        testing::addOrder(d.t.db(), paidOrder());
        earned(d.t.db(), 3, "12");
        store::Query(d.t.db(), setUp).exec();
        const Rows before = d.everything();
        const auto refused = d.actions.annul(d.shown(3), kYes);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, text);
        // A refusal carries a different caption from the confirmation question.
        QCOMPARE(refused.error().caption, QStringLiteral("Съобщение"));
        QCOMPARE(d.everything(), before);
    }

    void anOrderChangedMeanwhileIsNotAnnulled_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("paid meanwhile") << "update porychka set payed = true, sumAll = 400000 where idPor = 3";
        QTest::newRow("annulled meanwhile") << "update porychka set porState = 9 where idPor = 3";
        QTest::newRow("given to another technician") << "update porychka set idClerk = 8 where idPor = 3";
    }

    void anOrderChangedMeanwhileIsNotAnnulled()
    {
        QFETCH(QString, change);
        Desk d;
        OrderFixture order = paidOrder();
        order.paid = false;
        order.paidDay = {};
        testing::addOrder(d.t.db(), order);
        // The snapshot is taken before the change, so annul sees a stored order that no longer
        // matches it.
        const FoundOrder shown = d.shown(3);
        store::Query(d.t.db(), change).exec();
        const Rows before = d.everything();
        const auto refused = d.actions.annul(shown, kYes);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, QStringLiteral("Поръчката е променена от друго работно място. Заредете я отново."));
        QCOMPARE(d.everything(), before);
    }

    void aFailureAfterTheCashRowLeavesNothing()
    {
        Desk d;
        testing::addOrder(d.t.db(), paidOrder());
        earned(d.t.db(), 3, "12");
        // The earnings row is written after the cash row: its insert fails.
        if (d.t->engine() == store::Engine::SQLite) {
            store::Query(d.t.db(), QStringLiteral("create trigger injected before insert on paymClerks "
                                                  "begin select raise(abort, 'injected failure'); end"))
                .exec();
        } else {
            // PostgreSQL triggers call a function, so one that raises is created first.
            store::Query(d.t.db(), QStringLiteral("create function injected() returns trigger language plpgsql as "
                                                  "$$ begin raise exception 'injected failure'; end $$"))
                .exec();
            store::Query(d.t.db(), QStringLiteral("create trigger injected before insert on paymClerks "
                                                  "for each row execute function injected()"))
                .exec();
        }
        const Rows before = d.everything();
        const FoundOrder shown = d.shown(3);
        // The failure surfaces as a DbError thrown from annul, not as an error result.
        QVERIFY_THROWS_EXCEPTION(store::DbError, (void)d.actions.annul(shown, kYes));
        QCOMPARE(d.everything(), before);
        // The cash row written before the failure is gone too, so the rows are written all
        // together or not at all.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), qint64(0));
    }

    void twoWorkstationsAnnullingAtOnceWriteOneSetOfRows()
    {
        Desk d;
        testing::addOrder(d.t.db(), paidOrder());
        earned(d.t.db(), 3, "12");
        const FoundOrder shown = d.shown(3);
        QAtomicInt annulled, refused;
        // Both threads annul the same snapshot through their own connections.
        const QStringList errors = testing::atTheSameTime(2, [&](int) {
            auto db = d.t.connectAgain();
            OrderActions actions(*db, d.clock, d.session);
            const auto outcome = actions.annul(shown, kYes);
            if (outcome.ok())
                annulled.fetchAndAddRelaxed(1);
            else if (outcome.error().text == QStringLiteral("Поръчката е променена от друго работно място. Заредете я отново."))
                refused.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(annulled.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        // Only one set of reversals: one cash row, and the original earning plus one reversal.
        QCOMPARE(cashRows(d.t.db()).size(), 1);
        QCOMPARE(earningRows(d.t.db()).size(), 2);
        QCOMPARE(profitRows(d.t.db()), (Rows{"2026-12-13|2|1|-85000", "2026-12-13|3|1|-100000"}));
    }

    void waitingForPartsNotesTheDayAndTheClerk_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("stored");
        // A blank note is replaced by the line with the day and clerk name; any other note is
        // trimmed and the line added under it.
        QTest::newRow("no note") << "  " << "Чака части, 13.12.2026 - Мария Иванова";
        QTest::newRow("under the note") << " Спешно\n" << "Спешно\nЧака части, 13.12.2026 - Мария Иванова";
    }

    void waitingForPartsNotesTheDayAndTheClerk()
    {
        QFETCH(QString, note);
        QFETCH(QString, stored);
        Desk d;
        OrderFixture o;
        o.number = 3;
        testing::addOrder(d.t.db(), o);
        const FoundOrder shown = d.shown(3);
        QVERIFY(d.actions.commandsFor(shown).waitForParts);
        QVERIFY(d.actions.waitForParts(shown, note).ok());
        const FoundOrder waiting = d.shown(3);
        QCOMPARE(waiting.order.state, orders::OrderState::WaitingForParts);
        QCOMPARE(waiting.note, stored);
        QVERIFY(!d.actions.commandsFor(waiting).waitForParts);
        // Already waiting (here or at another workstation): nothing more is written.
        const auto again = d.actions.waitForParts(shown, note);
        QVERIFY(!again.ok());
        QCOMPARE(d.shown(3).note, stored);
    }

    void theNoteOfAnOrderInTheWorkshopIsKept()
    {
        Desk d;
        OrderFixture o;
        o.number = 3;
        testing::addOrder(d.t.db(), o);
        QVERIFY(d.actions.saveNote(d.shown(3), QStringLiteral("Клиентът ще се обади\nслед 17 ч.")).ok());
        QCOMPARE(d.shown(3).note, QStringLiteral("Клиентът ще се обади\nслед 17 ч."));
        // An escape character is refused, naming the note field.
        QCOMPARE(d.actions.saveNote(d.shown(3), QStringLiteral("a\x1b")).error().field, QStringLiteral("note"));
        store::Query(d.t.db(), QStringLiteral("update porychka set ready = true where idPor = 3")).exec();
        // Once the order is reported the note cannot be saved.
        QVERIFY(!d.actions.saveNote(d.shown(3), QStringLiteral("друго")).ok());
    }

    void editingChangesOnlyWhatIsGiven()
    {
        Desk d;
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Фирма Алфа')")).exec();
        OrderFixture o;
        o.number = 3;
        o.client = QStringLiteral("Иван");
        o.fiscal = QStringLiteral("A-1");
        o.serial = QStringLiteral("111");
        testing::addOrder(d.t.db(), o);
        OrderEdit values = d.actions.editValues(d.shown(3));
        // The client is not a registered firm, so the firm field starts empty.
        QCOMPARE(values.firm, QString()); // not a registered firm
        QCOMPARE(values.external, QStringLiteral("A-1"));
        QCOMPARE(values.serial, QStringLiteral("111"));

        // An empty edit is accepted and changes nothing.
        QVERIFY(d.actions.edit(d.shown(3), {}).ok());
        QCOMPARE(d.shown(3).order.clientName, QStringLiteral("Иван")); // blank keeps
        const auto unknown = d.actions.edit(d.shown(3), {QStringLiteral("Фирма Бета"), {}, {}});
        QCOMPARE(unknown.error().field, QStringLiteral("firm"));
        // A tab in the external number is refused, naming that field.
        QCOMPARE(d.actions.edit(d.shown(3), {{}, QStringLiteral("B\t2"), {}}).error().field, QStringLiteral("external"));
        // The firm is matched without regard to case and stored with its registered spelling; the
        // serial is trimmed.
        QVERIFY(d.actions.edit(d.shown(3), {QStringLiteral("фирма алфа"), {}, QStringLiteral(" 222 ")}).ok());
        const FoundOrder edited = d.shown(3);
        QCOMPARE(edited.order.clientName, QStringLiteral("Фирма Алфа"));
        QCOMPARE(edited.order.fiscal, QStringLiteral("A-1"));
        QCOMPARE(edited.order.serial, QStringLiteral("222"));
        QCOMPARE(d.actions.editValues(edited).firm, QStringLiteral("Фирма Алфа"));
        // The client's e-mail address: checked, stored, shown again.
        QCOMPARE(d.actions.edit(d.shown(3), {{}, {}, {}, QStringLiteral("ivan@example")}).error().field,
                 QStringLiteral("email"));
        // The address is trimmed before storing.
        QVERIFY(d.actions.edit(d.shown(3), {{}, {}, {}, QStringLiteral(" ivan@example.com ")}).ok());
        QCOMPARE(d.actions.editValues(d.shown(3)).email, QStringLiteral("ivan@example.com"));

        // A reported order is not edited, nor without the right.
        store::Query(d.t.db(), QStringLiteral("update porychka set ready = true where idPor = 3")).exec();
        QVERIFY(!d.actions.commandsFor(d.shown(3)).edit);
        // The reported order no longer matches an editable snapshot, so edit is refused with the
        // reload message.
        QCOMPARE(d.actions.edit(d.shown(3), {{}, QStringLiteral("C-3"), {}}).error().text,
                 QStringLiteral("Поръчката е променена от друго работно място. Заредете я отново."));
        // position is 1-based; a 2 at the edit right's place takes the right away.
        d.session.rights[staff::position(staff::Right::EditOrder) - 1] = u'2';
        QVERIFY(!d.actions.edit(d.shown(3), {{}, QStringLiteral("C-3"), {}}).ok());
        QCOMPARE(d.shown(3).order.fiscal, QStringLiteral("A-1"));
    }

    void commandsFollowTheOrderAndTheRights_data()
    {
        QTest::addColumn<OrderFixture>("order");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<OrderCommands>("commands");
        OrderFixture registered;
        registered.number = 3;
        const QString all(42, u'1');
        QTest::newRow("in the workshop")
            << registered << all
            << OrderCommands{.report = true, .parts = true, .sendOut = true, .printCard = true, .edit = true,
                             .waitForParts = true, .annul = true, .editNote = true};
        OrderFixture waiting = registered;
        waiting.state = 2;
        waiting.note = QStringLiteral("Монтаж на климатик");
        QTest::newRow("an air conditioner waiting")
            << waiting << all
            << OrderCommands{.report = true, .parts = true, .printCard = true, .edit = true, .annul = true};
        OrderFixture ready = registered;
        ready.ready = true;
        ready.state = 3;
        QTest::newRow("ready") << ready << all << OrderCommands{.pay = true, .reprintCard = true, .annul = true};
        OrderFixture paid = ready;
        paid.paid = true;
        QTest::newRow("paid") << paid << all << OrderCommands{.reprintCard = true, .annul = true};
        // A rights string at a lower level, with the commands it leaves for an order in the
        // workshop.
        QString level2 = QStringLiteral("222222222322123112222222231222222122222222");
        QTest::newRow("level 2 in the workshop")
            << registered << level2
            << OrderCommands{.parts = true, .printCard = true, .waitForParts = true, .editNote = true};
    }

    void commandsFollowTheOrderAndTheRights()
    {
        QFETCH(OrderFixture, order);
        QFETCH(QString, rights);
        QFETCH(OrderCommands, commands);
        Desk d;
        d.session.rights = rights;
        testing::addOrder(d.t.db(), order);
        const OrderCommands got = d.actions.commandsFor(d.shown(order.number));
        // The commands are compared as a list of flags, field by field in a fixed order.
        const auto flags = [](const OrderCommands &c) {
            return QList<bool>{c.report, c.parts, c.sendOut, c.printCard, c.pay, c.edit, c.reprintCard, c.waitForParts,
                               c.annul, c.editNote};
        };
        QCOMPARE(flags(got), flags(commands));
    }
};

VEDRINA_TEST_MAIN(OrderActionsTest)

#include "tst_order_actions.moc"
