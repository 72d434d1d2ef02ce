/*
 * Tests a device's repair history and its warranty. Warranty end dates are computed from an
 * order's state, its hand-back day and a month count. Coverage on a day is picked from several
 * repairs. The `Device` fixture writes orders, a serial replacement, work and parts straight into
 * the tables, so that history lookups by either serial can be checked. The last test drives the
 * reception screen, where typing a serial updates a history count and F6 opens the history viewer.
 */
#include "orders/DeviceHistory.h"
#include "orders/ui/uDeviceHistory.h"
#include "orders/ui/uPor.h"
#include "store/Query.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace orders;
using store::Query;

// Registered so that `OrderRow` can be a QTest data column.
Q_DECLARE_METATYPE(orders::OrderRow)

namespace {

const QDate kToday(2026, 12, 13);

// Builds an order with only its number, state and hand-back day set; the warranty checks below
// read just these.
OrderRow repair(std::optional<OrderState> state, const QDate &paid, qint64 number = 1)
{
    OrderRow o;
    o.number = number;
    o.state = state;
    o.paid = paid;
    return o;
}

// Sets the warranty end directly, so coverage can be tested apart from how the end is computed.
DeviceRepair repaired(qint64 number, const QDate &paid, const QDate &until)
{
    DeviceRepair r;
    r.order = repair(OrderState::Repaired, paid, number);
    r.warrantyUntil = until;
    return r;
}

// Three orders of one device: received as A, its board (and serial) replaced by B in the
// second repair, received again as B; and a stranger's phone.
struct Device : testing::OrdersDesk
{
    // Each of the three orders of the one device stores serial `a` or `b`. Serial `b` is the one
    // the board replacement put in.
    const QString a = QStringLiteral("351234567890123"), b = QStringLiteral("359876543210987");

    Device()
    {
        // Inserts one order row. `paid` doubles as the ready and hand-back day, and a null `paid`
        // leaves the order not ready, not paid and with null dates. The state is stored as the raw
        // integer passed in.
        const auto order = [&](qint64 n, const QString &serial, int state, const char *received, const char *paid) {
            Query q(t.db(), QStringLiteral("insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, Defect, "
                                           "clientNames, ready, payed, readyDate, payDate, porState, TypeWarr) values "
                                           "(:n, :received, 'GSM', 'NOKIA', '3310', :serial, :defect, 'Иван', :ready, "
                                           ":payed, :readyDay, :paid, :state, 0)"));
            q.bind(QStringLiteral(":n"), n)
                .bind(QStringLiteral(":received"), QDate::fromString(QString::fromLatin1(received), Qt::ISODate))
                .bind(QStringLiteral(":serial"), serial)
                .bind(QStringLiteral(":defect"), QStringLiteral("Дефект ") + QString::number(n))
                .bind(QStringLiteral(":ready"), paid != nullptr)
                .bind(QStringLiteral(":payed"), paid != nullptr);
            if (paid) {
                const QDate day = QDate::fromString(QString::fromLatin1(paid), Qt::ISODate);
                q.bind(QStringLiteral(":readyDay"), day).bind(QStringLiteral(":paid"), day);
            } else {
                q.bindNull(QStringLiteral(":readyDay")).bindNull(QStringLiteral(":paid"));
            }
            q.bind(QStringLiteral(":state"), qint64(state)).exec();
        };
        order(10, a, 6, "2025-03-01", "2025-03-05"); // refused: no warranty
        order(20, a, 4, "2026-08-01", "2026-09-20"); // board replaced, A -> B
        order(30, b, 1, "2026-12-12", nullptr);      // in the workshop now
        order(40, QStringLiteral("350000000000000"), 3, "2026-11-01", "2026-11-02");
        // This link of `a` to `b` through order 20 is what lets either serial find all three of
        // the device's orders.
        Query(t.db(), QStringLiteral("insert into replaceSN (idPor, oldSN, newSN, part) values (20, :a, :b, 'Платка')"))
            .bind(QStringLiteral(":a"), a)
            .bind(QStringLiteral(":b"), b)
            .exec();
        // Two work lines for order 20. The history is expected to list them by their text, in this
        // order.
        Query(t.db(), QStringLiteral("insert into Jobs_In_Por (idPor, idOp, Trud, Pr1, Pr2) values "
                                     "(20, 1, 'Смяна на платка', 400000, 100000), (20, 2, 'Почистване', 0, 0)"))
            .exec();
        // A part type, a part of it and one unit of that part in order 20. Together they make the
        // "1 x" part line the history reports.
        Query(t.db(), QStringLiteral("insert into typeparts (id, Type) values (1, 'Платки')")).exec();
        Query(t.db(), QStringLiteral("insert into parts (id, Part, TypeID) values (5, 'Платка 3310', 1)")).exec();
        Query(t.db(), QStringLiteral("insert into PartsInPor (idPor, idPart, amnt, priceLV) values (20, 5, 1, 600000)")).exec();
    }
};

// Order numbers in the order the history returned them.
QList<qint64> numbersOf(const QList<DeviceRepair> &repairs)
{
    QList<qint64> out;
    for (const DeviceRepair &r : repairs)
        out << r.order.number;
    return out;
}

} // namespace

class DeviceHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The end is the hand-back day plus the given months. A day past the end of the target month
    // is clamped to its last day, so 30 November plus 3 months gives 28 February. An order with no
    // hand-back day gets no warranty. So does any state in the loop below, and an order with no
    // state.
    void warrantyRunsFromTheDayHandedBack_data()
    {
        QTest::addColumn<OrderRow>("order");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("until");
        QTest::newRow("repaired") << repair(OrderState::Repaired, QDate(2026, 9, 20)) << 3 << QDate(2026, 12, 20);
        QTest::newRow("repaired by replacement")
            << repair(OrderState::RepairedByReplacement, QDate(2026, 9, 20)) << 6 << QDate(2027, 3, 20);
        QTest::newRow("to the end of a shorter month") << repair(OrderState::Repaired, QDate(2026, 11, 30)) << 3
                                                       << QDate(2027, 2, 28);
        QTest::newRow("over the new year") << repair(OrderState::Repaired, QDate(2026, 12, 31)) << 1 << QDate(2027, 1, 31);
        QTest::newRow("ready, not handed back yet") << repair(OrderState::Repaired, QDate()) << 3 << QDate();
        for (const OrderState unrepaired : {OrderState::RepairRefused, OrderState::BeyondRepair, OrderState::WarrantyRefused,
                                            OrderState::Annulled, OrderState::Registered})
            QTest::newRow(qPrintable(QStringLiteral("state %1").arg(code(unrepaired))))
                << repair(unrepaired, QDate(2026, 9, 20)) << 3 << QDate();
        QTest::newRow("no state") << repair(std::nullopt, QDate(2026, 9, 20)) << 3 << QDate();
    }
    void warrantyRunsFromTheDayHandedBack()
    {
        QFETCH(OrderRow, order);
        QFETCH(int, months);
        QFETCH(QDate, until);
        QCOMPARE(DeviceHistory::warrantyUntil(order, months), until);
    }

    // The last day is covered, the next is not; of several, the one that runs longest.
    void coverageOfADay()
    {
        // Two repairs cover the test day: repair 2 ends on the 20th and repair 3 on the 15th, and
        // the later end wins. On 1 September only repair 1 counts, as repair 2 is not handed back
        // until the 20th.
        const QList<DeviceRepair> repairs{repaired(1, QDate(2026, 6, 1), QDate(2026, 9, 1)),
                                          repaired(2, QDate(2026, 9, 20), QDate(2026, 12, 20)),
                                          repaired(3, QDate(2026, 10, 1), QDate(2026, 12, 15))};
        const auto at = [&](const QDate &day) {
            const auto c = DeviceHistory::coverage(repairs, day);
            return c ? c->text() : QString();
        };
        QCOMPARE(at(kToday), QStringLiteral("В гаранция от поръчка № 2 до 20.12.2026"));
        QCOMPARE(at(QDate(2026, 12, 20)), QStringLiteral("В гаранция от поръчка № 2 до 20.12.2026"));
        QCOMPARE(at(QDate(2026, 12, 21)), QString());
        QCOMPARE(at(QDate(2026, 9, 1)), QStringLiteral("В гаранция от поръчка № 1 до 01.09.2026"));
        QCOMPARE(at(QDate(2026, 5, 31)), QString()); // before any was handed back
    }

    // A device is known by its serial and by the one a repair put in its place: both find
    // its three orders, with their work, parts and the replacement.
    void theHistoryOfADeviceWithThreeEarlierOrders()
    {
        // Serials match only when whole and non-blank. Order 40's serial is counted on its own and
        // is not part of the device.
        Device d;
        DeviceHistory &history = d.services.deviceHistory;
        QCOMPARE(history.count(d.a), qint64(3));
        QCOMPARE(history.count(d.b), qint64(3));
        QCOMPARE(history.count(QStringLiteral("350000000000000")), qint64(1));
        QCOMPARE(history.count(QStringLiteral("35123456789012")), qint64(0)); // a whole serial only
        QCOMPARE(history.count(QStringLiteral("  ")), qint64(0));

        // Repairs come in order-number order, oldest first, even when looked up by the newer
        // serial.
        const QList<DeviceRepair> repairs = history.repairs(d.b);
        QCOMPARE(numbersOf(repairs), (QList<qint64>{10, 20, 30}));
        const DeviceRepair &board = repairs[1];
        QCOMPARE(board.order.received, QDate(2026, 8, 1));
        QCOMPARE(board.order.paid, QDate(2026, 9, 20));
        QCOMPARE(board.order.defect, std::optional<QString>(QStringLiteral("Дефект 20")));
        QCOMPARE(board.work, (QStringList{QStringLiteral("Смяна на платка"), QStringLiteral("Почистване")}));
        QCOMPARE(board.parts, QStringList{QStringLiteral("1 x Платка 3310")});
        QCOMPARE(board.replaced, d.a + QStringLiteral(" -> ") + d.b);
        // A hand-back on 20 September with a 20 December end shows a default of three months.
        // Order 10's state gives no warranty, and order 30 has no hand-back day.
        QCOMPARE(board.warrantyUntil, QDate(2026, 12, 20));
        QVERIFY(!repairs[0].warrantyUntil.isValid());
        QVERIFY(!repairs[2].warrantyUntil.isValid());

        QCOMPARE(history.coverage(d.a)->text(), QStringLiteral("В гаранция от поръчка № 20 до 20.12.2026"));
        // The month count is taken from the settings at each call, so lowering it to one month
        // ends the coverage at once.
        d.settings.setInteger(QStringLiteral("Repair warranty"), 1);
        QVERIFY(!history.coverage(d.a)); // a month after 20.09 ran out on 20.10
    }

    // At reception the count follows the serial typed; F6 shows the history.
    void receptionShowsTheCountAndTheHistoryOnOneKey()
    {
        // A text answer is queued for a dialog that the screen's preparation may open.
        Device d;
        d.k.dialogs.textAnswers = {QStringLiteral("100")};
        TsrPor screen(d.services, d.k.kit);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen)); // a key's shortcut needs the active window
        QVERIFY(screen.prepare());
        auto *serial = testing::child<QLineEdit>(screen, "eSerial");
        auto *count = testing::child<QPushButton>(screen, "btnHistory");
        // The count starts at zero for the empty serial field and follows each change of its text.
        QCOMPARE(count->text(), QStringLiteral("История: 0 (F6)"));
        serial->setFocus();
        QTest::keyClicks(serial, d.b);
        QCOMPARE(count->text(), QStringLiteral("История: 3 (F6)"));
        bool opened = false;
        QString coverage;
        int rows = 0;
        // The handler runs once the viewer opens modally. It reads the viewer's coverage label and
        // row count, then closes it with Escape, so the F6 key press below returns and `opened` is
        // set.
        testing::whenModalOpens<TfrmDeviceHistory>(
            [&](TfrmDeviceHistory &viewer) {
                testing::keepShot(viewer, "TfrmDeviceHistory");
                coverage = testing::child<QLabel>(viewer, "lbCoverage")->text();
                rows = testing::child<QTableWidget>(viewer, "grid")->rowCount();
                QTest::keyClick(&viewer, Qt::Key_Escape);
            },
            &opened);
        QTest::keyClick(serial, Qt::Key_F6);
        QVERIFY(opened);
        QCOMPARE(coverage, QStringLiteral("В гаранция от поръчка № 20 до 20.12.2026"));
        QCOMPARE(rows, 3);
        // No prompt came up during preparation, typing or viewing.
        QVERIFY(d.k.prompt.shown().isEmpty());
    }
};

VEDRINA_WIDGET_TEST_MAIN(DeviceHistoryTest)

#include "tst_device_history.moc"
