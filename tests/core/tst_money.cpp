#include "core/Money.h"
#include "core/Rate.h"
#include "TestMain.h"

using core::Money;
using core::Rate;
using core::Rounding;

namespace {
Money m(const char *text) { return *Money::parse(QString::fromUtf8(text)); }
Rate r(const char *text) { return *Rate::parse(QString::fromUtf8(text)); }
} // namespace

class MoneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");
        QTest::newRow("point") << "1234.5" << true << qint64(12345000);
        QTest::newRow("comma") << "1234,5" << true << qint64(12345000);
        QTest::newRow("grouped") << "1 234 567,89" << true << qint64(12345678900);
        QTest::newRow("negative") << "-0,0001" << true << qint64(-1);
        QTest::newRow("plus, spaces around") << "  +7 " << true << qint64(70000);
        QTest::newRow("leading point") << ".5" << true << qint64(5000);
        QTest::newRow("trailing point") << "12." << true << qint64(120000);
        QTest::newRow("five decimals") << "1.00001" << false << qint64(0);
        QTest::newRow("two separators") << "1.2.3" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("dangling group space") << "12 ,5" << false << qint64(0);
        QTest::newRow("too large") << "99999999999999999" << false << qint64(0);
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        const auto parsed = Money::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(parsed->units(), units);
    }

    // Half-even on the decimal value, for amounts a binary double would get wrong.
    void roundsHalfToEven_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rounded");
        QTest::newRow("2.345 down to even") << "2.345" << "2.34";
        QTest::newRow("2.355 up to even") << "2.355" << "2.36";
        QTest::newRow("2.675 up to even") << "2.675" << "2.68";
        QTest::newRow("0.015") << "0.015" << "0.02";
        QTest::newRow("0.125") << "0.125" << "0.12";
        QTest::newRow("above half") << "2.3451" << "2.35";
        QTest::newRow("below half") << "2.3449" << "2.34";
        QTest::newRow("negative tie") << "-2.345" << "-2.34";
        QTest::newRow("negative tie odd") << "-2.335" << "-2.34";
        QTest::newRow("tiny negative") << "-0.0001" << "0.00";
        QTest::newRow("whole") << "-12.5" << "-12.50";
    }
    void roundsHalfToEven()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rounded);
        const Money value = *Money::parse(amount);
        QCOMPARE(value.rounded().toString(), rounded);
        QCOMPARE(value.toString(), rounded);
        QCOMPARE(value.rounded().units() % 100, qint64(0));
    }

    void formatsWithSeparator()
    {
        QCOMPARE(m("1234.5").toString(u','), QStringLiteral("1234,50"));
        QCOMPARE(m("0").toString(), QStringLiteral("0.00"));
        QCOMPARE(m("-0.5").toString(), QStringLiteral("-0.50"));
    }

    void multipliesExactlyRoundingOnce_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<bool>("toCents");
        QTest::addColumn<QString>("expected"); // exact units as a decimal
        QTest::newRow("leva to USD rate") << "100" << "1.7" << true << "170";
        QTest::newRow("rate with six decimals") << "10" << "1.955830" << false << "19.5583";
        QTest::newRow("unit tie to even") << "0.0001" << "0.5" << false << "0";
        QTest::newRow("cents tie to even") << "0.25" << "0.1" << true << "0.02";
        QTest::newRow("negative") << "-33.33" << "3" << true << "-99.99";
        QTest::newRow("large amount") << "900000000" << "1.956" << true << "1760400000";
    }
    void multipliesExactlyRoundingOnce()
    {
        QFETCH(QString, amount);
        QFETCH(QString, factor);
        QFETCH(bool, toCents);
        QFETCH(QString, expected);
        const Money product = Money::parse(amount)->times(*Rate::parse(factor),
                                                          toCents ? Rounding::ToCents : Rounding::ToUnit);
        QCOMPARE(product, *Money::parse(expected));
    }

    void takesPercentagesAndDivides()
    {
        QCOMPARE(m("250").percent(r("20")), m("50"));
        QCOMPARE(m("19.99").percent(r("15"), Rounding::ToCents), m("3.00")); // 2.9985
        QCOMPARE(m("19.99").percent(r("15")), m("2.9985"));
        QCOMPARE(*m("100").dividedBy(r("1.956"), Rounding::ToCents), m("51.12")); // 51.1247...
        QCOMPARE(*m("1").dividedBy(r("3")), m("0.3333"));
        QVERIFY(!m("1").dividedBy(r("0")).has_value());
        QVERIFY(!m("1").dividedBy(r("-1.5")).has_value());
    }

    void arithmeticAndOrder()
    {
        QCOMPARE(m("0.1") + m("0.2"), m("0.3"));
        QCOMPARE(m("5") - m("7.5"), m("-2.5"));
        QCOMPARE(m("1.25") * 3, m("3.75"));
        QVERIFY(m("-1") < Money());
        QVERIFY((-m("2")).isNegative());
    }

    void ratesParseAndPrintAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("three decimals") << "1,956" << "1.956";
        QTest::newRow("one decimal") << "1.7" << "1.7";
        QTest::newRow("whole") << "20" << "20";
        QTest::newRow("trailing zeros") << "1.500000" << "1.5";
        QTest::newRow("negative fraction") << "-0.5" << "-0.5";
        QTest::newRow("seven decimals") << "1.0000001" << "";
    }
    void ratesParseAndPrintAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        const auto rate = Rate::parse(text);
        QCOMPARE(rate.has_value(), !printed.isEmpty());
        if (rate)
            QCOMPARE(rate->toString(), printed);
    }
};

VEDRINA_TEST_MAIN(MoneyTest)

#include "tst_money.moc"
