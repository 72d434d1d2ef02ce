/*
 * Tests batch reception for one firm client. BatchReception::add checks each device against the
 * stored orders and the inventory built so far. BatchReception::record then stores the whole
 * inventory as orders and writes each order number back into its device. The Batch fixture wires a
 * BatchReception to the desk's reception service and session. It builds inventories one form at a
 * time, so each add sees the devices accepted before it. The tests cover numbering after existing
 * orders, refusals, reading an order file, the short-serial question, recovery after a statement
 * fails mid-recording, and two workstations recording at once.
 */
#include "DeskFixtures.h"
#include "desk/BatchReception.h"
#include "OrdersDesk.h"
#include "StatementFaults.h"
#include "store/DbError.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace desk;
using testing::Rows;
using testing::rows;
using testing::scalar;

namespace {

// The batch client every stored order must carry. Its name and address hold single and double
// quotes and Cyrillic, and the tests compare them back exactly from the stored rows.
const BatchClient kFirm{QStringLiteral("Луна 'Джи Ес Ем' ООД"), QStringLiteral("София, ул. \"Роза\" 1"),
                        QStringLiteral("02 123")};

// Builds a reception form for a Nokia 3310 with the given serial and optional external reference
// (fiscal). The defect text holds a single quote, and the promise date is two days after the
// desk's fixed today.
orders::ReceptionForm device(const QString &serial, const QString &fiscal = {})
{
    orders::ReceptionForm form;
    form.brand = QStringLiteral("NOKIA");
    form.model = QStringLiteral("3310");
    form.serial = serial;
    form.fiscal = fiscal;
    form.defectMore = QStringLiteral("не се включва, ударен 'ъгъл'");
    form.promised = testing::kDeskToday.addDays(2);
    return form;
}

struct Batch : testing::OrdersDesk
{
    // Initialised after the OrdersDesk base, so services.reception and k.session already exist
    // when the batch is built on them.
    BatchReception batch{services.reception, k.session};

    // Serials are the 14-digit prefix followed by the index: for count 3 they are 351234567890120,
    // 351234567890121 and 351234567890122. Each serial has 15 digits only while count stays at ten
    // or below.
    QList<BatchDevice> inventory(int count)
    {
        QList<orders::ReceptionForm> forms;
        for (int i = 0; i < count; ++i)
            forms << device(QStringLiteral("35123456789012") + QString::number(i));
        return inventoryOf(forms);
    }

    // An order received with the reference "REF-1", and an inventory holding "REF-2".
    BatchDevice withReferences()
    {
        testing::OrderFixture earlier;
        earlier.number = 1;
        earlier.fiscal = QStringLiteral("REF-1");
        testing::addOrder(t.db(), earlier);
        // The device is only added, never recorded, so REF-1 exists only in the database and REF-2
        // only in the returned inventory entry.
        return inventoryOf({device(QStringLiteral("351234567890999"), QStringLiteral("REF-2"))}).first();
    }

    // Passes the devices collected so far as the inventory, so duplicate checks see the earlier
    // forms. A refusal aborts the run through qFatal, because the fixture has no way to fail a
    // test softly.
    QList<BatchDevice> inventoryOf(const QList<orders::ReceptionForm> &forms)
    {
        QList<BatchDevice> out;
        for (const orders::ReceptionForm &form : forms) {
            auto added = batch.add(kFirm, form, out);
            if (!added)
                qFatal("%s", qPrintable(added.error().text));
            out << *added;
        }
        return out;
    }

    // Returns one row per stored order in idPor order, with its eight columns joined as the
    // expected strings show: number, serial, client name, address, phones, defect, state and the
    // last column.
    Rows orders()
    {
        return rows(t.db(), QStringLiteral("select idPor, Serial, clientNames, clientAdres, clientPhones, Defect, porState, "
                                           "idPriel from porychka order by idPor"), 8);
    }
};

} // namespace

class BatchReceptionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachDeviceBecomesAnOrderOfTheFirmNumberedInTurn()
    {
        Batch b;
        testing::OrderFixture earlier;
        earlier.number = 120;
        // A stored order numbered 120 makes the batch continue at 121, 122 and 123.
        testing::addOrder(b.t.db(), earlier);
        QList<BatchDevice> inventory = b.inventory(3);
        QVERIFY(b.batch.record(kFirm, inventory).ok());
        // %1 is the order number and %2 the serial's last digit. The last two columns are expected
        // to be 1 and 1 for every batch order.
        const QString row = QStringLiteral("%1|35123456789012%2|") + kFirm.name + u'|' + kFirm.address + u'|' + kFirm.phones
            + QStringLiteral("|не се включва, ударен 'ъгъл'|1|1");
        // mid(1) drops the earlier order 120, which sorts first by idPor.
        QCOMPARE(b.orders().mid(1), (Rows{row.arg(121).arg(0), row.arg(122).arg(1), row.arg(123).arg(2)}));
        // record writes each new order number back into the inventory entry passed to it.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(inventory[i].order, qint64(121 + i));
        // Recording again stores nothing more.
        QVERIFY(b.batch.record(kFirm, inventory).ok());
        // Four rows are the earlier order plus the three from the first recording, so devices
        // already holding an order are skipped.
        QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(*) from porychka")), qint64(4));
    }

    void aDeviceIsCheckedWhenItIsAdded_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("defect");
        QTest::addColumn<QString>("fiscal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // Blank serials and defects count as missing. " ref-2 " matches the inventory's REF-2
        // despite its spaces and lower case. The field column names the form field the error
        // points at.
        QTest::newRow("no serial") << "  " << "x" << "" << "Трябва да въведете серийния номер!" << "serial";
        QTest::newRow("no defect") << "351234567890123" << " " << "" << "Не сте въвели описание на повредата!"
                                   << "symptomLines";
        QTest::newRow("a reference already received") << "351234567890123" << "x" << "REF-1"
                                                      << "Поръчка с този външен номер вече е въведена" << "fiscal";
        QTest::newRow("a reference already in the inventory") << "351234567890123" << "x" << " ref-2 "
                                                              << "Поръчка с този външен номер вече е въведена" << "fiscal";
    }

    void aDeviceIsCheckedWhenItIsAdded()
    {
        QFETCH(QString, serial);
        QFETCH(QString, defect);
        QFETCH(QString, fiscal);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Batch b;
        const BatchDevice first = b.withReferences();
        orders::ReceptionForm form = device(serial, fiscal);
        form.defectMore = defect;
        // The inventory given to add holds the REF-2 device, so the last row collides with it and
        // not with the database.
        const auto refused = b.batch.add(kFirm, form, {first});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, text);
        QCOMPARE(refused.error().field, field);
    }

    void anOrderFileGivesADeviceOfTheBatchClient_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("refusal"); // empty: read
        QTest::newRow("read") << "ВН-17" << kFirm.name << "";
        QTest::newRow("a reference already received") << "REF-1" << kFirm.name << "Тази поръчка вече е въведена!";
        QTest::newRow("a reference already in the inventory") << "ref-2" << kFirm.name
                                                              << "Тази поръчка вече е въведена!";
        // The name must be the register's, exactly.
        QTest::newRow("another client") << "ВН-17" << kFirm.name.toUpper() << "Тази поръчка вече е от друг клиент!";
        // An empty client leaves the file empty, which must be refused as not an order file.
        QTest::newRow("not an order file") << "" << "" << "Това не е файл за сервизна поръчка";
    }

    void anOrderFileGivesADeviceOfTheBatchClient()
    {
        QFETCH(QString, reference);
        QFETCH(QString, client);
        QFETCH(QString, refusal);
        Batch b;
        const BatchDevice first = b.withReferences();
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("order.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes UTF-8 lines ending in CRLF. The lines are a section header, the reference, an
        // empty line, the promise date, the client name, two more lines, brand, model, serial, and
        // two trailing lines, the last of which is read as the defect.
        if (!client.isEmpty())
            file.write(QStringLiteral("[service order]\r\n%1\r\n\r\n20.12.2026\r\n%2\r\nx\r\ny\r\nNOKIA\r\n3310\r\n"
                                      "351234567890123\r\nБатерия\r\nНе включва 'изобщо'\r\n")
                           .arg(reference, client)
                           .toUtf8());
        file.close();
        const auto read = b.batch.readOrderFile(kFirm, file.fileName(), {first});
        QCOMPARE(read.ok(), refusal.isEmpty());
        if (!read) {
            QCOMPARE(read.error().text, refusal);
            return;
        }
        QCOMPARE(read->fiscal, reference);
        QCOMPARE(read->promised, QDate(2026, 12, 20));
        QCOMPARE(read->clientName, kFirm.name);
        QCOMPARE(read->clientAddress, kFirm.address);
        QCOMPARE(read->serial, QStringLiteral("351234567890123"));
        QCOMPARE(read->defectMore, QStringLiteral("Не включва 'изобщо'"));
        // The form read from the file passes add's own checks as well.
        QVERIFY(b.batch.add(kFirm, *read, {first}).ok());
    }

    void aShortSerialIsAskedAboutAndThePrefixLearnedOnAdding()
    {
        Batch b;
        // With Check IMEI set, a four-digit serial is not refused outright. add returns an error
        // carrying the reception's serial-length confirm key.
        b.settings.setInteger(QStringLiteral("Check IMEI"), 1);
        orders::ReceptionForm form = device(QStringLiteral("3512"));
        const auto asked = b.batch.add(kFirm, form, {});
        QVERIFY(!asked.ok());
        QCOMPARE(asked.error().confirm, orders::Reception::serialLengthKey());
        form = device(QStringLiteral("990011223344556"));
        form.lookUpByImei = true;
        const auto added = b.batch.add(kFirm, form, {});
        QVERIFY(added.ok());
        // The first six digits of the looked-up IMEI, 990011, are stored as a model prefix. Adding
        // wrote no order, since only record stores orders.
        QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(*) from Models_by_Imei where Imei = '990011'")), qint64(1));
        QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(*) from porychka")), qint64(0));
    }

    // Whichever statement of the recording fails, the devices stored before it are marked,
    // and recording again stores each of the others exactly once.
    void aFailureMidBatchThenRecordingAgainStoresEachDeviceOnce()
    {
        Batch b;
        for (int nth = 1;; ++nth) {
            // Each round starts from an empty order table and a fresh inventory, so marks from the
            // previous round do not carry over.
            store::Query(b.t.db(), QStringLiteral("delete from porychka")).exec();
            QList<BatchDevice> inventory = b.inventory(3);
            testing::StatementFaults::failStatement(b.t.db(), nth);
            bool failed = false;
            try {
                // A failing statement may surface either as a refused outcome or as a thrown
                // DbError, and both count as failed.
                failed = !b.batch.record(kFirm, inventory).ok();
            } catch (const store::DbError &) {
                failed = true;
            }
            // If the planted fault is still pending after recording, the nth statement was never
            // reached and the recording ran to its end.
            const bool ranWhole = testing::StatementFaults::stillToCome(b.t.db());
            testing::StatementFaults::clear(b.t.db());
            if (ranWhole) {
                QVERIFY(!failed);
                // Recording three devices takes more than three statements, so at least three
                // rounds must have failed first.
                QVERIFY(nth > 3);
                break;
            }
            QVERIFY(failed);
            qint64 marked = 0;
            for (const BatchDevice &d : inventory)
                marked += d.stored() ? 1 : 0;
            // The devices marked stored are exactly the rows that stayed in the database after the
            // failure.
            QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(*) from porychka")), marked);
            QVERIFY(b.batch.record(kFirm, inventory).ok());
            // Three distinct serials in three rows mean the second recording stored each unmarked
            // device once and no marked one again.
            QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(distinct Serial) from porychka")), qint64(3));
            QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(*) from porychka")), qint64(3));
        }
    }

    void twoWorkstationsRecordingBatchesNeverShareANumber()
    {
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Batch b;
        // Each of the two concurrent runs opens its own connection, settings, reception and batch,
        // and reports failures by throwing. atTheSameTime collects those failures into the
        // returned list.
        const QStringList errors = testing::atTheSameTime(2, [&](int i) {
            auto db = b.t.connectAgain();
            store::SettingsStore settings(*db, b.k.clock);
            orders::Reception reception(*db, b.k.clock, settings, b.k.session);
            BatchReception batch(reception, b.k.session);
            QList<BatchDevice> inventory;
            for (int n = 0; n < 5; ++n) {
                // Serials are "35" followed by i*100+n padded to 13 digits, for example
                // 350000000000000 to 350000000000004 and 350000000000100 to 350000000000104, so
                // the two batches never collide.
                const auto added = batch.add(kFirm, device(QStringLiteral("35%1").arg(i * 100 + n, 13, 10, u'0')),
                                             inventory);
                if (!added)
                    throw std::runtime_error(added.error().text.toStdString());
                inventory << *added;
            }
            if (!batch.record(kFirm, inventory).ok())
                throw std::runtime_error("refused");
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Ten distinct numbers with a maximum of 10 mean the ten orders took the numbers 1 to 10,
        // with no duplicate and no gap.
        QCOMPARE(scalar(b.t.db(), QStringLiteral("select count(distinct idPor) from porychka")), qint64(10));
        QCOMPARE(scalar(b.t.db(), QStringLiteral("select max(idPor) from porychka")), qint64(10));
    }
};

VEDRINA_WIDGET_TEST_MAIN(BatchReceptionTest)

#include "tst_batch_reception.moc"
