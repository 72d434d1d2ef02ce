/*
 * Tests the look-up of returning clients by phone number. Reception stores on each order a
 * phoneKey built from the client's first number, with spaces, separators and country prefix
 * reduced to a leading-zero form. ReturningClients::find reads that key by prefix and returns one
 * entry per client, from their newest order, newest first. An upgrade fills the key for orders
 * saved before the column, and the query plan is checked to come from the key's index without a
 * sort.
 */
#include "core/Clock.h"
#include "orders/DeviceCatalogue.h"
#include "orders/Reception.h"
#include "orders/ReturningClients.h"
#include "staff/Session.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "TestMain.h"

using namespace orders;
using store::Query;

namespace {

// A fixed clock makes the promised date and each client's lastVisit a known day.
const QDate kToday(2026, 12, 13);
const core::FixedClock kClock(QDateTime(kToday, QTime(10, 0)));

// Members are built in declaration order, so the database exists before the settings, the session
// and the reception that use it. The session's 42 '1' characters stand as rights for every
// position.
struct Counter
{
    testing::MigratedDatabase t;
    store::SettingsStore settings{t.db(), kClock};
    staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    Reception reception{t.db(), kClock, settings, session};
    ReturningClients clients{t.db()};

    // Reception saves only a brand and model that exist in the catalogue, so NOKIA 3310 is added
    // first.
    Counter() { DeviceCatalogue(t.db()).addModel(QStringLiteral("NOKIA"), QStringLiteral("3310")); }

    qint64 receive(const QString &name, const QString &address, const QString &phones)
    {
        ReceptionForm form;
        form.clientName = name;
        form.clientAddress = address;
        form.clientPhones = phones;
        form.brand = QStringLiteral("NOKIA");
        form.model = QStringLiteral("3310");
        form.serial = QStringLiteral("351234567890123");
        form.defectMore = QStringLiteral("не включва");
        form.promised = kToday.addDays(2);
        // Only the phone fields vary between orders; the save is expected to succeed.
        return *reception.save(form);
    }

    // A missing order reads as the string "no order", so it cannot be mistaken for an order whose
    // key is null.
    QVariant keyOf(qint64 order)
    {
        Query q(t.db(), QStringLiteral("select phoneKey from porychka where idPor = :n"));
        q.bind(QStringLiteral(":n"), order).exec();
        return q.next() ? q.value(0) : QVariant(QStringLiteral("no order"));
    }
};

QList<qint64> ordersOf(const QList<KnownClient> &clients)
{
    QList<qint64> out;
    for (const KnownClient &c : clients)
        out << c.lastOrder;
    return out;
}

} // namespace

class ReturningClientsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order row is written with the key of its client's first number; no number, no key.
    void anOrderIsStoredWithItsPhoneKey()
    {
        Counter c;
        const qint64 both = c.receive(QStringLiteral("Иван"), QStringLiteral("-"), QStringLiteral("+359 2 987 6543, 0888 123 456"));
        const qint64 none = c.receive(QStringLiteral("Петър"), QStringLiteral("-"), QStringLiteral("-"));
        // Only the first of the two numbers is keyed: "+359 2 987 6543" becomes "029876543", the
        // country prefix turned into a leading 0 and the spaces dropped.
        QCOMPARE(c.keyOf(both).toString(), QStringLiteral("029876543"));
        QVERIFY(c.keyOf(none).isNull());
    }

    // Any form of the number finds its clients, private and firms alike, newest first and
    // each once, as their newest order names them.
    void clientsAreFoundByAnyFormOfTheirNumber()
    {
        Counter c;
        const qint64 ivan = c.receive(QStringLiteral("Иван Петров"), QStringLiteral("София"), QStringLiteral("0888 123 456"));
        const qint64 firm = c.receive(QStringLiteral("Фирма ООД"), QStringLiteral("Варна"), QStringLiteral("+359 888 123 457"));
        const qint64 ivanAgain = c.receive(QStringLiteral("Иван Петров"), QStringLiteral("София"), QStringLiteral("0888-123-456"));
        const qint64 moved = c.receive(QStringLiteral("Иван Петров"), QStringLiteral("Пловдив"), QStringLiteral("00359888123456"));
        c.receive(QStringLiteral("Другиго"), QStringLiteral("Русе"), QStringLiteral("0899 123 456"));
        c.receive(QStringLiteral("Без телефон"), QStringLiteral("Русе"), QStringLiteral("-"));
        Q_UNUSED(ivan);

        // "+359 888 12" reduces to the prefix 088812. Both Ivan's numbers and the firm's
        // 0888123457 match it, but 0899 does not. Ivan's first two orders share a name and an
        // address, so they give one entry from ivanAgain, while the Plovdiv order is its own
        // entry.
        const QList<KnownClient> found = c.clients.find(QStringLiteral("+359 888 12"));
        QCOMPARE(ordersOf(found), (QList<qint64>{moved, ivanAgain, firm}));
        QCOMPARE(found[0].name, QStringLiteral("Иван Петров"));
        QCOMPARE(found[0].address, QStringLiteral("Пловдив"));
        QCOMPARE(found[0].phones, QStringLiteral("00359888123456"));
        QCOMPARE(found[0].lastVisit, kToday);
        QCOMPARE(found[2].name, QStringLiteral("Фирма ООД"));

        // Without the leading 0 the number still matches, but all nine digits leave out the firm's
        // ...457; a limit of 1 keeps only the newest.
        QCOMPARE(ordersOf(c.clients.find(QStringLiteral("888 123 456"))), (QList<qint64>{moved, ivanAgain}));
        QCOMPARE(ordersOf(c.clients.find(QStringLiteral("0888 123 456"), 1)), QList<qint64>{moved});
        QVERIFY(c.clients.find(QStringLiteral("0888 1")).isEmpty()); // five digits: too few to offer
        QVERIFY(c.clients.find(QStringLiteral("0877 123 456")).isEmpty());
        QVERIFY(c.clients.find(QStringLiteral("-")).isEmpty());
    }

    // The orders stored before the key existed get theirs when the database is upgraded.
    void anUpgradeKeysTheOrdersStoredBefore()
    {
        testing::TestDatabase t;
        // Stops the schema at version 22 so rows can be stored without a key; migrate() then runs
        // the remaining steps, including the backfill.
        store::Migrator(t.db()).migrateTo(22);
        const struct { qint64 number; const char *phones; } orders[] = {
            {1, "(02) 987 65 43"}, {2, "-"}, {3, "моб. +359 (0) 899 111 222; 02 1"}};
        for (const auto &o : orders)
            Query(t.db(), QStringLiteral("insert into porychka (idPor, clientPhones) values (:n, :phones)"))
                .bind(QStringLiteral(":n"), o.number)
                .bind(QStringLiteral(":phones"), QString::fromUtf8(o.phones))
                .exec();
        // An order with no phones at all gets a null key, like the "-" one.
        Query(t.db(), QStringLiteral("insert into porychka (idPor) values (4)")).exec();
        store::Migrator(t.db()).migrate();
        Query q(t.db(), QStringLiteral("select idPor, phoneKey from porychka order by idPor"));
        q.exec();
        QStringList keys;
        while (q.next())
            keys << QString::number(q.integer(0)) + u'=' + (q.isNull(1) ? QStringLiteral("null") : q.text(1));
        QCOMPARE(keys, (QStringList{QStringLiteral("1=029876543"), QStringLiteral("2=null"), QStringLiteral("3=0899111222"),
                                    QStringLiteral("4=null")}));
        ReturningClients clients(t.db());
        QCOMPARE(ordersOf(clients.find(QStringLiteral("0899111222"))), QList<qint64>{});  // no name: nobody to offer
    }

    // The look-up reads the index of the keys, never every order.
    void theLookUpIsAnIndexHit()
    {
        // On PostgreSQL, sequential scans are switched off so that the planner shows the index
        // whenever the statement can use it.
        Counter c;
        const bool sqlite = c.t->engine() == store::Engine::SQLite;
        if (!sqlite)
            Query(c.t.db(), QStringLiteral("set enable_seqscan = off")).exec();
        // The statement's own text with fixed values in place of its placeholders.
        QString statement = ReturningClients::lookUpStatement();
        // The upper bound "088812:" works because ':' follows '9' in ASCII, so the range covers
        // every key starting 088812.
        statement.replace(QStringLiteral(":from"), QStringLiteral("'088812'"))
            .replace(QStringLiteral(":until"), QStringLiteral("'088812:'"))
            .replace(QStringLiteral(":limit"), QStringLiteral("200"));
        Query plan(c.t.db(), (sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) + statement);
        plan.exec();
        QStringList steps;
        while (plan.next())
            steps << plan.text(sqlite ? 3 : 0);
        const QString text = steps.join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("porychka_phonekey")), qPrintable(text));
        // No temporary B-tree (SQLite) and no Sort step (PostgreSQL) means the newest-first order
        // comes from the index itself.
        QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")) && !text.contains(QStringLiteral("Sort")), qPrintable(text));
    }
};

VEDRINA_TEST_MAIN(ReturningClientsTest)

#include "tst_returning_clients.moc"
