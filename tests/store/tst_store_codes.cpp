#include "store/Currency.h"
#include "store/Location.h"
#include "store/ProfitSource.h"
#include "TestMain.h"

using namespace store;

class StoreCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A password in the location is refused, and the reason does not repeat it.
    void aLocationWithAPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("after the user") << "postgresql://bob:Tajna-42@db.local:5432/vedrina";
        QTest::newRow("as an option") << "postgresql://bob@db.local/vedrina?password=Tajna-42";
        QTest::newRow("as an option in capitals") << "postgres://bob@db.local/vedrina?sslmode=require&PASSWORD=Tajna-42";
        QTest::newRow("as an encoded option") << "postgresql://bob@db.local/vedrina?pass%77ord=Tajna-42";
        QTest::newRow("of the client key") << "postgresql://bob@db.local/vedrina?sslpassword=Tajna-42";
        QTest::newRow("in a malformed URL") << "postgresql://bob:Tajna-42@db local/vedrina";
    }
    void aLocationWithAPasswordIsRefused()
    {
        QFETCH(QString, location);
        QString why;
        QVERIFY(!Location::parse(location, &why).has_value());
        QVERIFY(!why.isEmpty());
        QVERIFY2(!why.contains(QStringLiteral("Tajna")), qPrintable(why));
        QVERIFY(!Location::shown(location).contains(QStringLiteral("Tajna")));
    }

    void aLocationWithoutSecretsIsRead()
    {
        const auto server = Location::parse(QStringLiteral("postgresql://bob@db.local:5433/vedrina?sslmode=require"));
        QVERIFY(server.has_value());
        QCOMPARE(server->engine, Engine::PostgreSQL);
        QCOMPARE(server->user, QStringLiteral("bob"));
        QCOMPARE(server->options, QStringLiteral("sslmode=require"));
        QCOMPARE(Location::shown(QStringLiteral("postgresql://bob@db.local:5433/vedrina")), QStringLiteral("db.local:5433/vedrina"));
        QCOMPARE(Location::parse(QStringLiteral("/data/Velmora.sv"))->filePath, QStringLiteral("/data/Velmora.sv"));
    }

    void currencySigns_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<QString>("sign");
        QTest::newRow("1") << 1 << Currency::Leva << "лв.";
        QTest::newRow("2") << 2 << Currency::Usd << "USD";
        QTest::newRow("3") << 3 << Currency::Eur << "EUR";
    }
    void currencySigns()
    {
        QFETCH(int, value);
        QFETCH(Currency, currency);
        QFETCH(QString, sign);
        const auto read = currencyFromCode(value);
        QVERIFY(read);
        QCOMPARE(*read, currency);
        QCOMPARE(code(currency), value);
        QCOMPARE(currencySign(currency), sign);
    }

    // A picker's position + 1 is the code it stores.
    void pickersOfferLevaAloneInTheSingleCurrencyMode()
    {
        QCOMPARE(offeredCurrencies(true), QList<Currency>{Currency::Leva});
        const QList<Currency> all = offeredCurrencies(false);
        QCOMPARE(all.size(), 3);
        for (int position = 0; position < all.size(); ++position)
            QCOMPARE(code(all[position]), position + 1);
    }

    // The financial summary walks the sources in this order.
    void profitSourcesInCodeOrder()
    {
        QList<int> codes;
        for (ProfitSource source : kProfitSources)
            codes.append(code(source));
        QCOMPARE(codes, (QList<int>{0, 1, 2, 3, 4, 6}));
    }
};

VEDRINA_TEST_MAIN(StoreCodesTest)
#include "tst_store_codes.moc"
