/*
 * Reads stored orders back through readOrder and checks each member against the row it came from.
 * One test fills every column with a distinct value and joins two clerks by id, so a swapped
 * column or clerk fails a comparison. The other inserts rows with nulls, codes outside their enums
 * and ids of clerks that have no row, and checks that these read as empty or absent rather than as
 * values.
 */
#include "orders/OrderRow.h"
#include "store/Query.h"
#include "TestMain.h"

using namespace orders;
using store::Query;

namespace {
// Inserts an active clerk with worker 0, then reads the id back by name, because the insert does
// not return it. Returns -1 when the select finds no row. Each test gives its clerks distinct
// names, so the select finds the clerk just added.
qint64 addClerk(store::Database &db, const QString &name)
{
    Query(db, QStringLiteral("insert into clerks (Name, Active, worker) values (:name, :yes, 0)"))
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":yes"), true)
        .exec();
    Query q(db, QStringLiteral("select id from clerks where Name = :name"));
    q.bind(QStringLiteral(":name"), name).exec();
    return q.next() ? q.integer(0) : -1;
}
} // namespace

class OrderRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every column a different value, so that a column read into another's member shows.
    void everyColumnLandsInItsMember()
    {
        testing::MigratedDatabase t;
        const qint64 receiver = addClerk(t.db(), QStringLiteral("Мария"));
        const qint64 technician = addClerk(t.db(), QStringLiteral("Петко"));
        // Money columns are stored in ten-thousandths: 10000 reads as one whole unit and 60000 as
        // six. TypeWarr 2 reads as the guarantor's warranty and porState 5 as sent out. idPriel
        // holds the receiving clerk and idClerk the technician.
        Query(t.db(), QStringLiteral(
            "insert into porychka (idPor, Art, Marka, Model, Serial, Fiscal, Defect, Aks, clientNames, clientAdres, "
            "clientPhones, PorDate, readyDate, payDate, EndDate, TypeWarr, WarName, porState, YearMade, SaveCode, "
            "HardwareID, SoftVersion, HardVersion, taksa, sumTrud, sumParts, sumAll, idPriel, idClerk) values (41, "
            "'GSM', 'NOKIA', '3310', '3512', 'ВН-7', 'Не включва', 'Батерия', 'Иван', 'Варна', '052', '2026-12-01', "
            "'2026-12-02', '2026-12-03', '2026-12-04', 2, 'Гарант АД', 5, '2001', '1234', 'HW-1', 'V 5.1', 'H 2', "
            "10000, 20000, 30000, 60000, :receiver, :technician)"))
            .bind(QStringLiteral(":receiver"), receiver)
            .bind(QStringLiteral(":technician"), technician)
            .exec();
        const auto row = readOrder(t.db(), 41);
        QVERIFY(row.has_value());
        QCOMPARE(row->number, qint64(41));
        // device() joins the article, brand and model with single spaces.
        QCOMPARE(row->device(), QStringLiteral("GSM NOKIA 3310"));
        QCOMPARE(row->serial, QStringLiteral("3512"));
        QCOMPARE(row->fiscal, QStringLiteral("ВН-7"));
        QCOMPARE(row->defect, QStringLiteral("Не включва"));
        QCOMPARE(row->accessories, QStringLiteral("Батерия"));
        QCOMPARE(row->clientName, QStringLiteral("Иван"));
        QCOMPARE(row->clientAddress, QStringLiteral("Варна"));
        QCOMPARE(row->clientPhones, QStringLiteral("052"));
        QCOMPARE(row->received, QDate(2026, 12, 1));
        QCOMPARE(row->ready, QDate(2026, 12, 2));
        QCOMPARE(row->paid, QDate(2026, 12, 3));
        QCOMPARE(row->promised, QDate(2026, 12, 4));
        QCOMPARE(row->warranty, WarrantyType::Guarantor);
        QCOMPARE(row->guarantor, QStringLiteral("Гарант АД"));
        QCOMPARE(row->state, OrderState::SentOut);
        QCOMPARE(row->yearMade, QStringLiteral("2001"));
        QCOMPARE(row->saveCode, QStringLiteral("1234"));
        QCOMPARE(row->hardwareId, QStringLiteral("HW-1"));
        QCOMPARE(row->softVersion, QStringLiteral("V 5.1"));
        QCOMPARE(row->hardVersion, QStringLiteral("H 2"));
        QCOMPARE(row->fee, core::Money::fromWhole(1));
        QCOMPARE(row->labour, core::Money::fromWhole(2));
        QCOMPARE(row->parts, core::Money::fromWhole(3));
        QCOMPARE(row->total, core::Money::fromWhole(6));
        QCOMPARE(row->receivedBy, QStringLiteral("Мария"));
        QCOMPARE(row->technician, QStringLiteral("Петко"));
        // A number with no row reads as an empty optional, not as a default order.
        QVERIFY(!readOrder(t.db(), 42).has_value());
    }

    // Nulls, numbers that mean nothing and clerks that are gone.
    void missingValuesReadAsAbsent()
    {
        testing::MigratedDatabase t;
        // Order 3 has warranty code 7, which names no warranty type, and clerk ids 99 and 98,
        // which have no clerk rows. Order 4 has a null warranty code and state code 10.
        Query(t.db(), QStringLiteral("insert into porychka (idPor, TypeWarr, idPriel, idClerk) values (3, 7, 99, 98)")).exec();
        Query(t.db(), QStringLiteral("insert into porychka (idPor, TypeWarr, porState) values (4, null, 10)")).exec();
        const auto odd = readOrder(t.db(), 3);
        QVERIFY(odd.has_value());
        QVERIFY(!odd->defect);
        QVERIFY(!odd->warranty);
        QVERIFY(!odd->state);
        // A missing receiving clerk is an empty optional, while a missing technician is an empty
        // string, because the two members differ in type.
        QVERIFY(!odd->receivedBy);
        QCOMPARE(odd->technician, QString());
        // With no PorDate stored, the reception date is an invalid QDate.
        QVERIFY(!odd->received.isValid());
        const auto nulls = readOrder(t.db(), 4);
        QCOMPARE(nulls->warranty, WarrantyType::NonWarranty); // a null reads as 0
        // An unknown state code reads as absent, unlike a null warranty code, which reads as a
        // value.
        QVERIFY(!nulls->state);
    }
};

VEDRINA_TEST_MAIN(OrderRowTest)
#include "tst_order_row.moc"
