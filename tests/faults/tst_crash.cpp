/*
 * Kills a child copy of this same test binary in the middle of long transactions, then checks that
 * the SQLite file is still whole. Given --work and a database location, main turns the process
 * into that child. The child repeatedly receives kBatch orders with their cash rows in one
 * transaction and then wipes everything, printing "working" once after the first batch. The parent
 * waits for that line, sleeps a varying delay, and sends SIGKILL. It then reopens the database and
 * checks its integrity, and that orders, cash rows and the text index all number either 0 or
 * kBatch.
 */
#include "TestMain.h"
#include "admin/Archive.h"
#include "admin/Wipe.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using testing::scalar;

namespace {

// After the kill, only 0 or kBatch orders are accepted. A partly written batch of any other size
// fails the check.
constexpr int kBatch = 1500;

// One long event: a batch of orders, each with its cash row, in one transaction.
void receiveBatch(store::Database &db, int round)
{
    // One transaction covers all 2 × kBatch inserts and is committed only at the end, so the batch
    // is the unit that must survive or vanish.
    store::Transaction t(db);
    for (int i = 1; i <= kBatch; ++i) {
        store::Query(db, QStringLiteral("insert into porychka (idPor, PorDate, Marka, clientNames, taksa, sumAll, payed) "
                                        "values (:id, :day, 'NOKIA', :client, 100, 200, :no)"))
            .bind(QStringLiteral(":id"), i)
            .bind(QStringLiteral(":day"), QDate(2026, 12, 13))
            .bind(QStringLiteral(":client"), QStringLiteral("Клиент %1 от кръг %2").arg(i).arg(round))
            .bind(QStringLiteral(":no"), false)
            .exec();
        store::Query(db, QStringLiteral("insert into kasa (Data, Chas, Suma, Notes) values (:day, :time, 100, :notes)"))
            .bind(QStringLiteral(":day"), QDate(2026, 12, 13))
            .bind(QStringLiteral(":time"), QTime(10, 0))
            .bind(QStringLiteral(":notes"), QStringLiteral("Поръчка %1").arg(i))
            .exec();
    }
    t.commit();
}

// The child: receives a batch and wipes it, again and again, until it is killed.
int work(const QString &location)
{
    auto db = store::Database::open(location);
    // The temporary folder holds an empty workstation settings file and serves as both folders for
    // Archive. The wipe below is passed std::nullopt as its archive path.
    QTemporaryDir dir;
    QSettings raw(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
    store::WorkstationSettings workstation(raw, QString());
    admin::Archive archive(*db, workstation, dir.path(), dir.path());
    admin::WipeChoice everything;
    everything.tickAll(true);
    for (int round = 1;; ++round) {
        receiveBatch(*db, round);
        // Printed once, after the first commit, so the parent knows that a whole batch had been
        // written before the kill.
        if (round == 1) {
            std::puts("working");
            std::fflush(stdout);
        }
        // The loop ends only when a wipe fails. Otherwise it runs until the parent's SIGKILL.
        if (!admin::Wipe(*db, archive).run(everything, std::nullopt))
            return 1;
    }
}

} // namespace

// A workstation killed in the middle of long events (a batch of orders, a wipe of
// every group): the file opens whole, and holds each event whole or not at all.
class CrashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aKilledWorkstationLeavesNoHalfEvent()
    {
        if (testing::engineUnderTest() != store::Engine::SQLite)
            QSKIP("the server rolls back a dropped connection's event itself");
        // The delays, in milliseconds after the first batch, let the kill land at different points
        // in the child's receive-and-wipe cycle.
        for (const int afterMs : {0, 35, 120, 300}) {
            testing::MigratedDatabase t;
            // Disconnecting leaves the file to the child alone while it runs.
            t.disconnect();
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--work"), t.location()});
            QVERIFY(child.waitForStarted());
            // Waits up to 20 s for "working". On a timeout, the child's stderr is shown.
            QVERIFY2(child.waitForReadyRead(20000), qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
            QTest::qWait(afterMs);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            // CrashExit confirms the child died from the signal rather than returning from work.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            t.reconnect();
            store::Query check(t.db(), QStringLiteral("pragma integrity_check"));
            check.exec();
            QVERIFY(check.next());
            QCOMPARE(check.text(0), QStringLiteral("ok"));
            const qint64 orders = scalar(t.db(), QStringLiteral("select count(*) from porychka"));
            // For example, 1500 orders means the last batch is whole and the wipe after it never
            // committed. Any count in between fails.
            QVERIFY2(orders == 0 || orders == kBatch, qPrintable(QString::number(orders)));
            qInfo("killed %d ms after the first batch: %lld orders there", afterMs, orders);
            QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa")), orders);
            // The full-text index of the orders follows them too.
            QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from porychka_text")), orders);
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly two arguments with --work first: this process is the child, and argv[2] is the
    // database location.
    if (argc == 3 && qstrcmp(argv[1], "--work") == 0)
        return work(QString::fromLocal8Bit(argv[2]));
    return runTests<CrashTest>(argc, argv);
}

#include "tst_crash.moc"
