/*
 * Tests SendOut, which sends an order's device to an outside workshop or back to its guarantor.
 * send trims and checks the workshop name, writes an externals row, appends a line to the order's
 * work text, sets state 5 and may clear the technician. choice tells whether the order may go out
 * and to whom, and refuses while a device is still out or has come back repaired. Helpers save an
 * order through reception, read it back, and mark the externals rows as returned.
 */
#include "OrdersDesk.h"
#include "TestMain.h"
#include "store/Query.h"

using namespace orders;
using store::Query;
using testing::scalar;

namespace {

// A saved order, as reception leaves it.
qint64 receive(testing::OrdersDesk &d, WarrantyType warranty = WarrantyType::NonWarranty, qint64 technician = 7)
{
    // The technician defaults to 7 so tests can see whether sending clears it; a guarantor order
    // also needs the guarantor's name.
    ReceptionForm form;
    form.clientName = QStringLiteral("Иван");
    form.brand = QStringLiteral("NOKIA");
    form.model = QStringLiteral("3310");
    form.serial = QStringLiteral("351234567890123");
    form.defectMore = QStringLiteral("не включва");
    form.technicianId = technician;
    form.warranty = warranty;
    if (warranty == WarrantyType::Guarantor)
        form.guarantor = QStringLiteral("Гарант");
    form.promised = d.k.clock.today();
    return *d.services.reception.save(form);
}

// The three columns of an order that sending changes: state, technician (idClerk) and work text
// (Trud).
struct Order
{
    qint64 state, technician;
    QString work;
};

Order order(store::Database &db, qint64 number)
{
    Query q(db, QStringLiteral("select porState, idClerk, Trud from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    q.next();
    return {q.integer(0), q.integer(1), q.text(2)};
}

// Marks every externals row as returned on its sending date, repaired or not, and puts every order
// back to state 1; each test has a single order, so only that one is affected.
void comeBack(store::Database &db, bool repaired)
{
    Query(db, QStringLiteral("update externals set back = :yes, success = :repaired, DateBack = DateSend"))
        .bind(QStringLiteral(":yes"), true)
        .bind(QStringLiteral(":repaired"), repaired)
        .exec();
    Query(db, QStringLiteral("update porychka set porState = 1")).exec();
}

} // namespace

// Sending a device out, as reception and the order list both do it through one service.
class SendOutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A name of only spaces is refused with its field named "workshop". A real name and address
    // are stored trimmed. The workshop is added to the catalogue, where workshopAddress finds it
    // case-insensitively ("сервиз бета" gives "Варна").
    void aSendingIsLoggedAndTheOrderGoesToStateFive()
    {
        testing::OrdersDesk d;
        SendOut &out = d.services.sendOut;
        const qint64 number = receive(d);
        const auto blank = out.send(number, QStringLiteral("  "), {});
        QVERIFY(!blank.ok());
        QCOMPARE(blank.error().text, QStringLiteral("Въведете името на сервиза!"));
        QCOMPARE(blank.error().field, QStringLiteral("workshop"));
        QVERIFY(out.send(number, QStringLiteral(" Сервиз Бета "), QStringLiteral(" Варна ")).ok());
        const Order sent = order(d.t.db(), number);
        QCOMPARE(sent.state, qint64(5));
        QCOMPARE(sent.work, QStringLiteral("Изпратена към Сервиз Бета"));
        QCOMPARE(sent.technician, qint64(0)); // nothing done on it yet: it leaves the technician's queue
        QCOMPARE(out.workshopAddress(QStringLiteral("сервиз бета")), QStringLiteral("Варна"));
        Query ext(d.t.db(), QStringLiteral("select idPor, DateSend, back, payed, Contragent, Adres from externals"));
        ext.exec();
        QVERIFY(ext.next());
        QCOMPARE(ext.integer(0), number);
        QCOMPARE(ext.date(1), d.k.clock.today());
        QCOMPARE(ext.boolean(2), false);
        QCOMPARE(ext.boolean(3), false);
        QCOMPARE(ext.text(4), QStringLiteral("Сервиз Бета"));
        QCOMPARE(ext.text(5), QStringLiteral("Варна"));
        QVERIFY(!ext.next());
    }

    // Both choice and send refuse with the same message, and no second externals row is written.
    void aDeviceStillOutIsNotSentAgain()
    {
        testing::OrdersDesk d;
        SendOut &out = d.services.sendOut;
        const qint64 number = receive(d);
        QVERIFY(out.send(number, QStringLiteral("Сервиз Бета"), {}).ok());
        const QString stillOut = QStringLiteral("Тази поръчка е изпратена в Сервиз Бета и не е върната!");
        QCOMPARE(out.choice(number).error().text, stillOut);
        QCOMPARE(out.send(number, QStringLiteral("Сервиз Гама"), {}).error().text, stillOut);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from externals")), qint64(1));
    }

    // A device that came back repaired is refused at the choice step, with the "Съобщение"
    // caption.
    void aDeviceReturnedRepairedIsNotSentAgain()
    {
        testing::OrdersDesk d;
        SendOut &out = d.services.sendOut;
        const qint64 number = receive(d);
        QVERIFY(out.send(number, QStringLiteral("Сервиз Бета"), {}).ok());
        comeBack(d.t.db(), true);
        const auto refused = out.choice(number);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, QStringLiteral("Сервиз Бета е върнал уреда в изправност!"));
        QCOMPARE(refused.error().caption, QStringLiteral("Съобщение"));
    }

    // After an unrepaired return, choice offers the earlier workshop and fixes none. A second
    // sending adds a CRLF-separated work line and a second externals row. The upper-case name
    // matches the catalogue entry case-insensitively, so the catalogue keeps one workshop.
    void aDeviceBackUnrepairedGoesOutAgainOnANewLine()
    {
        testing::OrdersDesk d;
        SendOut &out = d.services.sendOut;
        const qint64 number = receive(d);
        QVERIFY(out.send(number, QStringLiteral("Сервиз Бета"), QStringLiteral("Варна")).ok());
        comeBack(d.t.db(), false);
        const auto choice = out.choice(number);
        QVERIFY(choice.ok());
        QCOMPARE(choice->workshops, QStringList{"Сервиз Бета"});
        QVERIFY(!choice->fixed);
        QVERIFY(out.send(number, QStringLiteral("СЕРВИЗ БЕТА"), {}).ok());
        QCOMPARE(order(d.t.db(), number).work, QStringLiteral("Изпратена към Сервиз Бета\r\nИзпратена към СЕРВИЗ БЕТА"));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from OtherServices")), qint64(1)); // not added twice
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from externals")), qint64(2));
    }

    // The technician stays on the order as soon as it has either a work line or a part line; with
    // neither, sending sets it to 0.
    void aTechnicianWithWorkOnTheOrderKeepsIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("technician");
        QTest::newRow("no lines") << QString() << qint64(0);
        QTest::newRow("a work line") << "insert into Jobs_In_Por (idPor, Trud) values (:n, 'Смяна')" << qint64(7);
        QTest::newRow("a part line") << "insert into PartsInPor (idPor, idPart, amnt) values (:n, 1, 1)" << qint64(7);
    }

    void aTechnicianWithWorkOnTheOrderKeepsIt()
    {
        QFETCH(QString, line);
        QFETCH(qint64, technician);
        testing::OrdersDesk d;
        const qint64 number = receive(d);
        if (!line.isEmpty())
            Query(d.t.db(), line).bind(QStringLiteral(":n"), number).exec();
        QVERIFY(d.services.sendOut.send(number, QStringLiteral("Сервиз Бета"), {}).ok());
        QCOMPARE(order(d.t.db(), number).technician, technician);
    }

    // The guarantor is a supplier marked Garant. choice fixes the name and address from its row,
    // and the sending is not added to the workshop catalogue.
    void aGuarantorsDeviceGoesBackToTheGuarantor()
    {
        testing::OrdersDesk d;
        Query(d.t.db(), QStringLiteral("insert into delivers (Name, Info, Garant) values ('Гарант', 'София', true)")).exec();
        const qint64 number = receive(d, WarrantyType::Guarantor);
        const auto choice = d.services.sendOut.choice(number);
        QVERIFY(choice.ok());
        QVERIFY(choice->fixed);
        QCOMPARE(choice->name, QStringLiteral("Гарант"));
        QCOMPARE(choice->address, QStringLiteral("София"));
        QVERIFY(d.services.sendOut.send(number, choice->name, choice->address).ok());
        QCOMPARE(order(d.t.db(), number).state, qint64(5));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from OtherServices")), qint64(0)); // not a workshop of the catalogue
    }

    void onlyAClerkWithTheRightSendsOut()
    {
        testing::OrdersDesk d;
        const qint64 number = receive(d);
        // Rights positions count from 1 while the string counts from 0; a '2' at OutsideServices
        // takes the right away.
        d.k.session.rights[staff::position(staff::Right::OutsideServices) - 1] = u'2';
        QVERIFY(!d.services.sendOut.allowed());
        QVERIFY(!d.services.sendOut.send(number, QStringLiteral("Сервиз Бета"), {}).ok());
        // A refused send writes nothing: there is no externals row and the order stays in state 1.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from externals")), qint64(0));
        QCOMPARE(order(d.t.db(), number).state, qint64(1));
    }
};

VEDRINA_TEST_MAIN(SendOutTest)

#include "tst_send_out.moc"
