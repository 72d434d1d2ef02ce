#include "OrdersDesk.h"
#include "TestMain.h"
#include "orders/Reception.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/Retry.h"

#include <QMutex>

using namespace testing;

// Two workstations receiving orders at once, each on its own connection: every order
// gets a number of its own, none is lost, and the number each clerk is shown is the
// one stored with that clerk's order.
class TwoWorkstationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void receivingAtOnceGivesEveryOrderItsOwnNumber()
    {
        constexpr int kOrders = 15;
        OrdersDesk d;
        QMutex lock;
        QList<std::pair<qint64, QString>> shown; // the number each save gave, and whose order it was
        const QStringList errors = atTheSameTime(2, [&](int workstation) {
            auto db = d.t.connectAgain();
            store::SettingsStore settings(*db, d.k.clock);
            orders::Reception reception(*db, d.k.clock, settings, d.k.session);
            for (int i = 0; i < kOrders; ++i) {
                orders::ReceptionForm form;
                form.clientName = QStringLiteral("Клиент %1-%2").arg(workstation).arg(i);
                form.brand = QStringLiteral("NOKIA");
                form.model = QStringLiteral("3310");
                form.serial = QStringLiteral("351234567890123");
                form.defectMore = QStringLiteral("не включва");
                form.promised = d.k.clock.today();
                const auto saved = reception.save(form);
                QMutexLocker locked(&lock);
                shown.append({saved.ok() ? *saved : 0, form.clientName});
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(shown.size(), 2 * kOrders);
        QSet<qint64> numbers;
        for (const auto &[number, client] : shown) {
            QVERIFY(number > 0);
            numbers.insert(number);
            store::Query q(d.t.db(), QStringLiteral("select clientNames from porychka where idPor = :n"));
            q.bind(QStringLiteral(":n"), number).exec();
            QVERIFY(q.next());
            QCOMPARE(q.text(0), client);
        }
        QCOMPARE(numbers.size(), 2 * kOrders);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from porychka")), qint64(2 * kOrders));
    }

    // A race lost every time the event runs reaches the user as one plain message:
    // neither the engine's words nor the statement are shown, and they go to the log.
    void aRaceLostEveryTimeIsToldPlainly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("driverText");
        using Kind = store::DbError::Kind;
        QTest::newRow("busy") << int(Kind::Busy) << "database is locked";
        QTest::newRow("serialization failure") << int(Kind::SerializationFailure)
                                               << "ERROR:  could not serialize access due to concurrent update 40001";
        QTest::newRow("deadlock") << int(Kind::Deadlock) << "ERROR:  deadlock detected 40P01";
    }
    void aRaceLostEveryTimeIsToldPlainly()
    {
        QFETCH(int, kind);
        QFETCH(QString, driverText);
        TestDatabase t; // nothing is written: the event fails before
        TestKit k;
        int runs = 0;
        const bool went = k.kit.attempt([&] {
            store::retryOnConflict(t.db(), [&] {
                ++runs;
                throw store::DbError(QStringLiteral("A database statement failed"),
                                     QStringLiteral("update parts set amnt = amnt - :n"), driverText,
                                     store::DbError::Kind(kind));
            });
        });
        QVERIFY(!went);
        QCOMPARE(runs, store::kEventAttempts);
        QCOMPARE(k.prompt.shown().size(), 1);
        const QString said = k.prompt.shown()[0].text;
        QVERIFY2(said.startsWith(QStringLiteral("Базата данни е заета от друго работно място и действието не е извършено.")),
                 qPrintable(said));
        QVERIFY(!said.contains(driverText));
        QVERIFY(!said.contains(QStringLiteral("update")));
        QVERIFY(k.logText().contains(driverText));
    }
};

VEDRINA_WIDGET_TEST_MAIN(TwoWorkstationsTest)

#include "tst_two_workstations.moc"
