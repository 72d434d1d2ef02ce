/*
 * Checks how rows of the Protocols table are given a shared hand-over protocol number, how the
 * table is searched and how a reprint heading is built. The fixture inserts rows directly,
 * numbered or not, and reads every row back as id|number|day text, so each test can compare the
 * whole table before and after. Numbering takes a list of row ids and either numbers all of them
 * with one new number and the desk's today, or refuses with kTaken and changes nothing. The last
 * test runs two connections at once on PostgreSQL to show that one refusal and distinct numbers
 * come out of races.
 */
#include "DeskFixtures.h"
#include "desk/HandOverProtocols.h"
#include "TestMain.h"

#include <QAtomicInt>

using desk::HandOverProtocols;
using testing::scalar;

namespace {

// The refusal text numbering returns when a given row is already numbered or does not exist.
const QString kTaken = QStringLiteral("Някоя от поръчките вече е включена в протокол от друго работно място!");

struct Fixture
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(testing::kDeskToday, QTime(10, 0))};
    HandOverProtocols protocols{t.db(), clock};

    // A row of a paid firm order, numbered when `number` is above zero.
    qint64 row(qint64 order, qint64 number = 0)
    {
        store::Query q(t.db(), QStringLiteral("insert into Protocols (idPor, idClient, ProtNo, protDate, Ured) "
                                              "values (:order, 1, :n, :day, 'GSM NOKIA 3310')"));
        q.bind(QStringLiteral(":order"), order).bind(QStringLiteral(":n"), number);
        if (number > 0)
            q.bind(QStringLiteral(":day"), testing::kDeskToday.addDays(-3));
        else
            q.bindNull(QStringLiteral(":day"));
        q.exec();
        // The new row's id, read as the largest id since the insert does not return it.
        return scalar(t.db(), QStringLiteral("select max(id) from Protocols"));
    }

    // id|number|day of every row.
    QStringList rows()
    {
        QStringList out;
        store::Query q(t.db(), QStringLiteral("select id, ProtNo, protDate from Protocols order by id"));
        q.exec();
        while (q.next())
            out << QStringLiteral("%1|%2|%3").arg(q.integer(0)).arg(q.integer(1))
                       .arg(q.isNull(2) ? QString() : q.date(2).toString(Qt::ISODate));
        return out;
    }
};

} // namespace

class HandOverProtocolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsTakeTheNextNumberTogether()
    {
        Fixture f;
        const qint64 a = f.row(10), b = f.row(11);
        // The first protocol of a table of unnumbered rows is 1.
        QCOMPARE(f.protocols.number({a}).value(), qint64(1));
        const qint64 old = f.row(12, 4);
        const qint64 c = f.row(13);
        // The largest number in the table is 4, so b and c share 5 and today's day, while the
        // older row keeps its own.
        QCOMPARE(f.protocols.number({b, c}).value(), qint64(5));
        QCOMPARE(f.rows(), (QStringList{QStringLiteral("%1|1|2026-12-13").arg(a), QStringLiteral("%1|5|2026-12-13").arg(b),
                                        QStringLiteral("%1|4|2026-12-10").arg(old),
                                        QStringLiteral("%1|5|2026-12-13").arg(c)}));
    }

    void aRowNumberedAlreadyOrGoneNumbersNothing()
    {
        Fixture f;
        const qint64 numbered = f.row(10, 2), free = f.row(11);
        const QStringList before = f.rows();
        QCOMPARE(f.protocols.number({free, numbered}).error().text, kTaken);
        // A row id that does not exist refuses the same way as a row already numbered.
        QCOMPARE(f.protocols.number({free, free + 100}).error().text, kTaken);
        // An empty list of rows is refused too.
        QVERIFY(!f.protocols.number({}).ok());
        // After the refusals the whole table reads exactly as before.
        QCOMPARE(f.rows(), before);
    }

    void theSearches()
    {
        Fixture f;
        store::Query(f.t.db(), QStringLiteral("insert into firms (ID, Name) values (1, 'Фирма ООД'), (2, 'Друга')")).exec();
        const qint64 a = f.row(10), b = f.row(11, 3), c = f.row(12, 4);
        store::Query(f.t.db(), QStringLiteral("update Protocols set idClient = 2, protDate = :day where id = :id"))
            .bind(QStringLiteral(":day"), testing::kDeskToday)
            .bind(QStringLiteral(":id"), c)
            .exec();
        const auto ids = [&](const desk::ProtocolRequest &request) {
            QList<qint64> out;
            for (const desk::ProtocolRow &r : f.protocols.search(request))
                out << r.id;
            return out;
        };
        const QDate today = testing::kDeskToday;
        // A default request lists only the unnumbered rows.
        QCOMPARE(ids({}), QList<qint64>{a});
        QCOMPARE(ids({.number = 3}), QList<qint64>{b});
        QCOMPARE(ids({.unnumberedOnly = false}), (QList<qint64>{a, b, c}));
        QCOMPARE(ids({.unnumberedOnly = false, .clientId = 2}), QList<qint64>{c});
        // A period leaves the unnumbered rows out.
        QCOMPARE(ids({.unnumberedOnly = false, .from = today.addDays(-3), .until = today.addDays(-1)}), QList<qint64>{b});
        // With only a start day the period is open to the end.
        QCOMPARE(ids({.unnumberedOnly = false, .from = today}), QList<qint64>{c});
        const desk::ProtocolRow shown = f.protocols.search({.number = 4}).value(0);
        QCOMPARE(shown.client, QStringLiteral("Друга"));
        QCOMPARE(shown.device, QStringLiteral("GSM NOKIA 3310"));
        QCOMPARE(shown.order, qint64(12));
        // Both firms are offered as clients.
        QCOMPARE(f.protocols.clients().size(), 2);

        // The heading of a reprint keeps the day of numbering; what the firm lacks is left out.
        store::Query(f.t.db(), QStringLiteral("update firms set Adres = 'София', phones = null where ID = 2")).exec();
        const auto heading = f.protocols.heading(4);
        QVERIFY(heading);
        QCOMPARE(heading->title, QStringLiteral("Протокол №4 / 13.12.2026"));
        // The firm's null phones are left out, and only the name and address appear.
        QCOMPARE(heading->client, QStringLiteral("Клиент: Друга; София"));
        QCOMPARE(f.protocols.heading(3)->title, QStringLiteral("Протокол №3 / 10.12.2026"));
        // No protocol has number 9, so there is no heading.
        QVERIFY(!f.protocols.heading(9));
    }

    void twoWorkstationsNumberingAtOnce()
    {
        // SQLite has no second writer here, so the race runs only on PostgreSQL.
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Fixture f;
        const qint64 a = f.row(10), b = f.row(11), c = f.row(12);
        // The same rows: one protocol, the other refused.
        QAtomicInt done, refused;
        QStringList errors = testing::atTheSameTime(2, [&](int) {
            auto db = f.t.connectAgain();
            // Each thread numbers through its own connection, since a connection is not shared
            // between threads.
            const auto outcome = HandOverProtocols(*db, f.clock).number({a, b});
            if (outcome.ok())
                done.fetchAndAddRelaxed(1);
            else if (outcome.error().text == kTaken)
                refused.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(done.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        // Other rows at once: two numbers, never the same one.
        const qint64 d = f.row(13);
        QList<qint64> numbers(2);
        errors = testing::atTheSameTime(2, [&](int i) {
            auto db = f.t.connectAgain();
            numbers[i] = HandOverProtocols(*db, f.clock).number({i == 0 ? c : d}).value();
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        std::sort(numbers.begin(), numbers.end());
        // Number 1 is taken by the first half of the test, so the two racing rows get 2 and 3,
        // each once.
        QCOMPARE(numbers, (QList<qint64>{2, 3}));
    }
};

VEDRINA_TEST_MAIN(HandOverProtocolsTest)

#include "tst_hand_over_protocols.moc"
