/*
 * Checks the client register of the stock services. It covers the length rules for tax and
 * registration numbers, firm names that are trimmed and unique in any case, and the entry each
 * name gets in the clients name list. It also covers paging, exact lookup, and deletion, which is
 * refused while any of six tables refers to the firm and otherwise waits for a confirming answer.
 * Every case starts from a fresh StockDesk.
 */
#include "StockFixture.h"
#include "TestMain.h"

using core::Rate;
using testing::ok;
using testing::rows;
using testing::scalar;
using testing::StockDesk;

namespace {

// dn goes into taxNumber and bstat into registrationNumber; every other field keeps the Firm
// default.
stock::Firm named(const QString &name, const QString &dn = {}, const QString &bstat = {})
{
    stock::Firm f;
    f.name = name;
    f.taxNumber = dn;
    f.registrationNumber = bstat;
    return f;
}

} // namespace

class ClientsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tax and registration numbers are checked by length, empty ones pass; a refused
    // firm writes nothing.
    void numbersAreChecked_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("bstat");
        QTest::addColumn<QString>("field");
        QTest::newRow("both empty") << "" << "" << "";
        QTest::newRow("tax number of 10") << "1234567890" << "" << "";
        // A tax number must be exactly 10 characters long.
        QTest::newRow("tax number of 9") << "123456789" << "" << "dn";
        QTest::newRow("registration of 9") << "" << "123456789" << "";
        QTest::newRow("registration of 13") << "" << "1234567890123" << "";
        // A registration number may have 9 or 13 characters, so 10 is refused.
        QTest::newRow("registration of 10") << "" << "1234567890" << "bstat";
        // When both numbers are wrong, only the tax number is named.
        QTest::newRow("tax number checked first") << "1" << "1" << "dn";
    }
    void numbersAreChecked()
    {
        QFETCH(QString, dn);
        QFETCH(QString, bstat);
        QFETCH(QString, field);
        StockDesk d;
        const auto recorded = d.services.clients.record(named(QStringLiteral("Фирма"), dn, bstat));
        QCOMPARE(recorded ? QString() : recorded.error().field, field);
        // A refusal leaves the firms table empty.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from firms")), field.isEmpty() ? 1ll : 0ll);
        if (!recorded) {
            QCOMPARE(recorded.error().caption, QStringLiteral("Внимание"));
            // The text names the expected length: 10 for the tax number, 9 or 13 for the
            // registration number.
            QVERIFY(recorded.error().text.contains(field == "dn" ? u"10 символа" : u"9 или 13"));
        }
    }

    // Names are trimmed and unique in any case; every recorded name joins the list of
    // client names once, and a name already there there is no failure.
    void namesAndTheClientList()
    {
        StockDesk d;
        stock::Clients &clients = d.services.clients;
        // The name is already in the clients list before the firm is recorded, and recording must
        // not add it again.
        store::Query(d.t.db(), QStringLiteral("insert into clients (Name) values ('ЕТ Иван')")).exec();
        stock::Firm ivan = named(QStringLiteral("  ЕТ Иван "));
        // Both the name and mol are trimmed when recorded.
        ivan.mol = QStringLiteral(" Иван Петров ");
        ivan.reduction = Rate::fromWhole(5);
        const stock::Firm stored = ok(clients.record(ivan));
        QCOMPARE(stored.name, QStringLiteral("ЕТ Иван"));
        QCOMPARE(stored.mol, QStringLiteral("Иван Петров"));
        // byId reads back the same firm with every field equal.
        QCOMPARE(clients.byId(stored.id), std::optional<stock::Firm>(stored));
        ok(clients.record(named(QStringLiteral("Фирма 'Б'"))));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select Name from clients order by id"), 1),
                 (QStringList{"ЕТ Иван", "Фирма 'Б'"}));

        // The same name in lower case is refused on the name field.
        auto repeated = clients.record(named(QStringLiteral("ет иван")));
        QVERIFY(!repeated);
        QCOMPARE(repeated.error().text, QStringLiteral("Вече е въведено такова име!"));
        QCOMPARE(repeated.error().field, QStringLiteral("name"));
        // Editing keeps its own name, and may not take another's.
        stock::Firm edited = stored;
        edited.phones = QStringLiteral("0888");
        QCOMPARE(ok(clients.record(edited)).phones, QStringLiteral("0888"));
        // Taking the other firm's name, even in another case, is refused.
        edited.name = QStringLiteral("ФИРМА 'б'");
        QVERIFY(!clients.record(edited));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from firms")), 2ll);

        // Paging and looking up by the first letters.
        QCOMPARE(clients.page({}, 0, 1).size(), 1);
        // A limit of 1 returns one firm, and starting after the firm stored first leaves the other
        // one.
        QCOMPARE(clients.page({}, stored.id, 10).size(), 1);
        // The text matches the first letters of a name without regard to case.
        QCOMPARE(clients.page(QStringLiteral("фир"), 0, 10).first().name, QStringLiteral("Фирма 'Б'"));
        // A % is taken literally, not as a wildcard, so it finds no name.
        QCOMPARE(clients.page(QStringLiteral("%"), 0, 10).size(), 0);
        QCOMPARE(clients.exactly(QStringLiteral("ЕТ Иван")), std::optional<qint64>(stored.id));
        // exactly also compares case, unlike the uniqueness check.
        QCOMPARE(clients.exactly(QStringLiteral("ет иван")), std::nullopt);
    }

    // A firm anything names cannot be deleted; one nothing names is, after the question.
    void deletionRefusedWhileNamed_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::newRow("account") << "insert into payClient (idName, Suma, idVal) values (:id, 0, 1)";
        QTest::newRow("sales log") << "insert into sprSales (idClient, idPart) values (:id, 1)";
        QTest::newRow("pending sale") << "insert into tmpSales (idClient, pcID) values (:id, 'pc')";
        QTest::newRow("for invoicing") << "insert into payNoFact (idClient, suma) values (:id, 0)";
        QTest::newRow("protocol") << "insert into Protocols (idClient) values (:id)";
        QTest::newRow("contract") << "insert into contracts (idClient, DogNo) values (:id, 1)";
    }
    void deletionRefusedWhileNamed()
    {
        QFETCH(QString, reference);
        StockDesk d;
        const qint64 id = ok(d.services.clients.record(named(QStringLiteral("Фирма")))).id;
        const qint64 other = ok(d.services.clients.record(named(QStringLiteral("Друга")))).id;
        store::Query(d.t.db(), reference).bind(QStringLiteral(":id"), id).exec();
        // Even with the delete answer given, a referring row blocks deletion and the firm stays.
        const auto refused = d.services.clients.remove(id, {stock::Clients::kDelete});
        QVERIFY(!refused);
        QCOMPARE(refused.error().text, QStringLiteral("Не можете да изтриете този клиент,\nзащото има данни за него в справките!"));
        QCOMPARE(refused.error().caption, QStringLiteral(" Изтриване"));
        QVERIFY(d.services.clients.byId(id));

        // Without the kDelete answer the call comes back refused, asking for that answer, and
        // deletes nothing; called again with it, the firm is deleted.
        const auto asked = d.services.clients.remove(other, {});
        QVERIFY(!asked);
        QCOMPARE(asked.error().confirm, stock::Clients::kDelete);
        QVERIFY(d.services.clients.byId(other));
        ok(d.services.clients.remove(other, {stock::Clients::kDelete}));
        QCOMPARE(d.services.clients.byId(other), std::nullopt);
    }
};

VEDRINA_TEST_MAIN(ClientsTest)

#include "tst_clients.moc"
