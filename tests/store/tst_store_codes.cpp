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

    void profitSourceNames_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<ProfitSource>("source");
        QTest::addColumn<QString>("reportName");
        QTest::addColumn<QString>("summaryName");
        QTest::newRow("0") << 0 << ProfitSource::PartsSale << "От продажба части" << "Печалба от продажба части";
        QTest::newRow("1") << 1 << ProfitSource::PartsInOrder << "От части в поръчка"
                           << "Печалба от части в поръчки";
        QTest::newRow("2") << 2 << ProfitSource::LabourInOrder << "От труд в поръчка" << "Печалба от труд в поръчки";
        QTest::newRow("3") << 3 << ProfitSource::FeeInOrder << "От такса в поръчка"
                           << "Печалба от такса в поръчки";
        QTest::newRow("4") << 4 << ProfitSource::WarrantyOrders << "От гаранционни поръчки"
                           << "Печалба от гаранционни поръчки";
        QTest::newRow("6") << 6 << ProfitSource::Contracts << "От абонаментни договори" << "От абонаментни договори";
    }
    void profitSourceNames()
    {
        QFETCH(int, value);
        QFETCH(ProfitSource, source);
        QFETCH(QString, reportName);
        QFETCH(QString, summaryName);
        const auto read = profitSourceFromCode(value);
        QVERIFY(read);
        QCOMPARE(*read, source);
        QCOMPARE(code(source), value);
        QCOMPARE(profitSourceName(source), reportName);
        QCOMPARE(profitSourceSummaryName(source), summaryName);
    }

    void codesOutsideTheirSetsAreRejected_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("isCurrency");
        QTest::addColumn<bool>("isSource");
        QTest::newRow("-1") << qint64(-1) << false << false;
        QTest::newRow("0 (null)") << qint64(0) << false << true;
        QTest::newRow("3") << qint64(3) << true << true;
        QTest::newRow("4") << qint64(4) << false << true;
        QTest::newRow("5, never used") << qint64(5) << false << false;
        QTest::newRow("6") << qint64(6) << false << true;
        QTest::newRow("7") << qint64(7) << false << false;
        QTest::newRow("8, a summary line only") << qint64(8) << false << false;
        QTest::newRow("9, a summary line only") << qint64(9) << false << false;
    }
    void codesOutsideTheirSetsAreRejected()
    {
        QFETCH(qint64, value);
        QFETCH(bool, isCurrency);
        QFETCH(bool, isSource);
        QCOMPARE(currencyFromCode(value).has_value(), isCurrency);
        QCOMPARE(profitSourceFromCode(value).has_value(), isSource);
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
