/*
 * Exercises the stock level service: piece counts taken and put back, serial-numbered pieces that
 * leave and return, moves joining an enclosing transaction, and two connections racing for one
 * article's last pieces and serials. Each test builds its own StockDesk, creates an article with a
 * starting amount, and checks what the service wrote by reading the parts table through amountOf.
 */
#include "StockFixture.h"
#include "store/DbError.h"
#include "store/Retry.h"
#include "store/Transaction.h"
#include "TestMain.h"

#include <QAtomicInt>

using testing::scalar;
using testing::StockDesk;

namespace {

// Reads an article's amount straight from the parts table, without going through StockLevels; -1
// means no row has that id.
qint64 amountOf(store::Database &db, qint64 id)
{
    store::Query q(db, QStringLiteral("select amnt from parts where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    return q.next() ? q.integer(0) : -1;
}

// The refusal text that both take and takeSerial give when the amount or the serial is not there;
// compared verbatim.
const QString kNotInStock = QStringLiteral("Артикулът не е намерен в наличността!");

} // namespace

class StockLevelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesAreTakenOnlyWhileThereAreEnough()
    {
        StockDesk d;
        stock::StockLevels &levels = d.services.levels;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia, 3);
        QVERIFY(levels.take(id, 2));
        QCOMPARE(amountOf(d.t.db(), id), qint64(1));
        // Starting from 3, taking 2 leaves 1, so a second take of 2 is refused with the
        // not-in-stock text and the amount stays at 1.
        const auto tooMany = levels.take(id, 2);
        QVERIFY(!tooMany);
        QCOMPARE(tooMany.error().text, kNotInStock);
        QCOMPARE(amountOf(d.t.db(), id), qint64(1));
        QVERIFY(levels.take(id, 1));
        QCOMPARE(amountOf(d.t.db(), id), qint64(0));
        QVERIFY(!levels.take(id, 1));
        // An id 100 past the created article names no part, so take and putBack both refuse it.
        QVERIFY(!levels.take(id + 100, 1));
        QVERIFY(levels.putBack(id, 4));
        QCOMPARE(amountOf(d.t.db(), id), qint64(4));
        QVERIFY(!levels.putBack(id + 100, 1));
        // A zero take and a negative return throw std::invalid_argument rather than coming back as
        // a refused result.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)levels.take(id, 0));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)levels.putBack(id, -1));
    }

    void serialNumbersLeaveAndReturn()
    {
        StockDesk d;
        stock::StockLevels &levels = d.services.levels;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia, 2);
        const qint64 other = d.article(QStringLiteral("Батерия"), d.battery, d.nokia, 1);
        levels.addSerial(id, QStringLiteral("SN-a1"));
        levels.addSerial(id, QStringLiteral("SN-a2"));
        try {
            // The same serial with its case changed, on another article, still breaks uniqueness:
            // serials are unique across articles and compared without case.
            levels.addSerial(other, QStringLiteral("sn-A1"));
            QFAIL("a serial number on the shelf twice");
        } catch (const store::DbError &e) {
            QVERIFY(e.isUniqueViolation());
        }
        QVERIFY(!levels.takeSerial(other, QStringLiteral("SN-a1"))); // not that article's piece
        QVERIFY(levels.takeSerial(id, QStringLiteral("SN-a1")));
        const auto again = levels.takeSerial(id, QStringLiteral("SN-a1"));
        QVERIFY(!again);
        QCOMPARE(again.error().text, kNotInStock);
        // Only SN-a2 is left, as idPart|SN, so taking SN-a1 removed its row.
        QCOMPARE(testing::rows(d.t.db(), QStringLiteral("select idPart, SN from PartSN order by id"), 2),
                 QStringList{QStringLiteral("%1|SN-a2").arg(id)});
        levels.addSerial(id, QStringLiteral("SN-a1")); // back on the shelf
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from PartSN")), qint64(2));
    }

    // A move joins its event: the event rolled back takes the move with it, and a
    // refused move leaves the event free to go on.
    void movesJoinTheEventsTransaction()
    {
        StockDesk d;
        stock::StockLevels &levels = d.services.levels;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia, 2);
        {
            // Never committed: leaving the block rolls the event back, and the checks below show
            // the take of 2 and the added serial went with it.
            store::Transaction event(d.t.db());
            QVERIFY(levels.take(id, 2));
            levels.addSerial(id, QStringLiteral("X1"));
        }
        QCOMPARE(amountOf(d.t.db(), id), qint64(2));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from PartSN")), qint64(0));
        {
            store::Transaction event(d.t.db());
            // Asking for 3 of 2 is refused without spoiling the open transaction, so the take of 1
            // and the commit after it still succeed.
            QVERIFY(!levels.take(id, 3));
            QVERIFY(levels.take(id, 1));
            event.commit();
        }
        QCOMPARE(amountOf(d.t.db(), id), qint64(1));
    }

    // Workstations taking pieces and serial numbers of the same article at once: each
    // piece goes once, and the stock never falls below zero.
    void workstationsTakingTheLastPiecesAtOnce()
    {
        StockDesk d;
        constexpr int kPieces = 60, kSerials = 30;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia, kPieces);
        for (int i = 0; i < kSerials; ++i)
            d.services.levels.addSerial(id, QStringLiteral("S%1").arg(i));
        QAtomicInt pieces = 0, serials = 0;
        const QStringList errors = testing::atTheSameTime(2, [&](int) {
            // Each thread opens its own connection and builds its own StockLevels on it, so the
            // two race through the database rather than sharing a session.
            auto db = d.t.connectAgain();
            stock::StockLevels levels(*db);
            const auto event = [&](const std::function<bool()> &move) {
                // Each move runs in its own transaction inside store::retryOnConflict; a refused
                // move still commits, with nothing changed.
                return store::retryOnConflict(*db, [&] {
                    store::Transaction tx(*db);
                    const bool moved = move();
                    tx.commit();
                    return moved;
                });
            };
            for (int i = 0; i < kPieces; ++i)
                if (event([&] { return levels.take(id, 1).ok(); }))
                    pieces.fetchAndAddRelaxed(1);
            for (int i = 0; i < kSerials; ++i)
                if (event([&] { return levels.takeSerial(id, QStringLiteral("S%1").arg(i)).ok(); }))
                    serials.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Both threads ask for every piece and every serial, so exactly 60 and 30 successes in
        // all, with an amount of 0, mean each piece went once and the stock never went below zero.
        QCOMPARE(pieces.loadRelaxed(), kPieces);
        QCOMPARE(serials.loadRelaxed(), kSerials);
        QCOMPARE(amountOf(d.t.db(), id), qint64(0));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from PartSN")), qint64(0));
    }
};

VEDRINA_TEST_MAIN(StockLevelsTest)

#include "tst_stock_levels.moc"
