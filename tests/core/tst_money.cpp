/*
 * Exercises the fixed-point Money amount and the Rate factor: parsing typed text, half-even
 * rounding to cents, formatting, exact multiplication and division by rates, and overflow checks.
 * Amounts count units of one ten-thousandth, so "1234.5" is 12345000 units and a cent is 100
 * units. Most slots are Qt data-driven: each *_data slot declares columns and adds rows, and QTest
 * then runs the slot of the same name once per row, reading the cells with QFETCH. The helpers m
 * and r dereference the parsed optional, so they are only given text that parses.
 */
#include "core/Money.h"
#include "core/Rate.h"
#include "TestMain.h"

#include <functional>
#include <limits>
#include <stdexcept>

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
    // A point or a comma may be the decimal separator, with an optional sign and spaces around.
    // Digit groups may be split by a space or a no-break space, and after a first group of one to
    // three digits every group must have exactly three. More than four decimals, or a value past
    // the qint64 unit range, is refused. Refused rows carry a units cell of 0 that parses() never
    // reads.
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");
        QTest::newRow("point") << "1234.5" << true << qint64(12345000);
        QTest::newRow("comma") << "1234,5" << true << qint64(12345000);
        QTest::newRow("grouped") << "1 234 567,89" << true << qint64(12345678900);
        // -0,0001 is the smallest negative step, a single unit below zero.
        QTest::newRow("negative") << "-0,0001" << true << qint64(-1);
        QTest::newRow("plus, spaces around") << "  +7 " << true << qint64(70000);
        QTest::newRow("leading point") << ".5" << true << qint64(5000);
        QTest::newRow("trailing point") << "12." << true << qint64(120000);
        QTest::newRow("five decimals") << "1.00001" << false << qint64(0);
        QTest::newRow("two separators") << "1.2.3" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        // A group space must be followed by digits, so a space right before the separator fails.
        QTest::newRow("dangling group space") << "12 ,5" << false << qint64(0);
        QTest::newRow("groups of three") << "12 345 678,5" << true << qint64(123456785000);
        QTest::newRow("thousand, no-break space") << "1\u00a0000" << true << qint64(10000000);
        QTest::newRow("a group of two") << "1 00" << false << qint64(0);
        QTest::newRow("a group of four") << "1 0000" << false << qint64(0);
        QTest::newRow("a first group of four") << "1234 567" << false << qint64(0);
        QTest::newRow("a short group before the point") << "1 23,5" << false << qint64(0);
        // Seventeen nines times 10000 units would pass the largest qint64, about 9.22e18.
        QTest::newRow("too large") << "99999999999999999" << false << qint64(0);
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        const auto parsed = Money::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        // Units are only read for valid rows, because a refused parse holds no value to
        // dereference.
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
        // -2.335 lies between -2.33 and -2.34, and the even cent is -2.34, away from zero here.
        QTest::newRow("negative tie odd") << "-2.335" << "-2.34";
        // A tiny negative that rounds to zero prints as 0.00, with no minus sign.
        QTest::newRow("tiny negative") << "-0.0001" << "0.00";
        QTest::newRow("whole") << "-12.5" << "-12.50";
    }
    // Each row checks three things. rounded() gives the cent string. toString() on the unrounded
    // value prints the same, so printing rounds the same way. The rounded units are a multiple of
    // 100, a whole number of cents.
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
        // toString takes the decimal separator as an argument and defaults to a point; whole and
        // half amounts still print two decimals.
        QCOMPARE(m("1234.5").toString(u','), QStringLiteral("1234,50"));
        QCOMPARE(m("0").toString(), QStringLiteral("0.00"));
        QCOMPARE(m("-0.5").toString(), QStringLiteral("-0.50"));
    }

    // Each row multiplies an amount by a Rate and rounds only the exact product: ToUnit to the
    // nearest ten-thousandth, ToCents to the nearest cent. For "cents tie to even", 0.25 times 0.1
    // is exactly 0.025, which goes to the even cent 0.02. For "unit tie to even", the product is
    // half a unit, which goes to 0.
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
        // 900000000 is 9e12 units; times 1.956 it is 1.7604e13 units, still well inside qint64.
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
        // The expected text is parsed too, so the comparison is between Money values and not
        // strings.
        QCOMPARE(product, *Money::parse(expected));
    }

    // percent treats the Rate as a percentage, so 250 at 20 is 50. Without a rounding argument
    // 19.99 at 15 stays at unit precision, 2.9985, and with ToCents it becomes 3.00. dividedBy
    // gives an empty optional for a zero or a negative rate.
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
        // 0.1 + 0.2 is exactly 0.3 here, which a binary double would not give.
        QCOMPARE(m("0.1") + m("0.2"), m("0.3"));
        QCOMPARE(m("5") - m("7.5"), m("-2.5"));
        QCOMPARE(m("1.25") * 3, m("3.75"));
        QVERIFY(m("-1") < Money());
        QVERIFY((-m("2")).isNegative());
    }

    // Amounts at the ends of the range: every operation throws as times() does rather
    // than wrap around.
    void arithmeticThrowsInsteadOfWrapping_data()
    {
        // Rows work on raw units through fromUnits, so kMax and kMin are the very ends of what an
        // amount can hold. Rows that overflow carry a units cell of 0 that is never read.
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<qint64>("units");
        QTest::newRow("+ up to the top") << "+" << kMax - 1 << qint64(1) << false << kMax;
        QTest::newRow("+ past the top") << "+" << kMax << qint64(1) << true << qint64(0);
        QTest::newRow("+ past the bottom") << "+" << kMin << qint64(-1) << true << qint64(0);
        QTest::newRow("+= past the top") << "+=" << kMax << qint64(1) << true << qint64(0);
        QTest::newRow("- down to the bottom") << "-" << kMin + 1 << qint64(1) << false << kMin;
        QTest::newRow("- past the bottom") << "-" << kMin << qint64(1) << true << qint64(0);
        QTest::newRow("- of a negative past the top") << "-" << kMax << qint64(-1) << true << qint64(0);
        QTest::newRow("-= past the bottom") << "-=" << kMin << qint64(1) << true << qint64(0);
        // Negating kMin has no positive counterpart in two's complement, so it must throw, while
        // -kMax fits.
        QTest::newRow("negating the bottom") << "negate" << kMin << qint64(0) << true << qint64(0);
        QTest::newRow("negating the top") << "negate" << kMax << qint64(0) << false << -kMax;
        QTest::newRow("* to the top") << "*" << kMax << qint64(1) << false << kMax;
        // kMax / 2 + 1 doubled is kMax + 1, one past the top.
        QTest::newRow("* past the top") << "*" << kMax / 2 + 1 << qint64(2) << true << qint64(0);
        QTest::newRow("* negative past the bottom") << "*" << kMax << qint64(-2) << true << qint64(0);
        // kMin times -1 is the same value that negating kMin cannot reach.
        QTest::newRow("* the bottom by -1") << "*" << kMin << qint64(-1) << true << qint64(0);
        // fromWhole scales whole currency by 10000 units. kMax / 10000 is therefore the largest
        // whole amount, and its units drop the last four digits of kMax.
        QTest::newRow("whole amount too large") << "whole" << kMax / 10000 + 1 << qint64(0) << true << qint64(0);
        QTest::newRow("largest whole amount") << "whole" << kMax / 10000 << qint64(0) << false << kMax / 10000 * 10000;
        // Doubling kMax / 2 + 1 through a Rate must throw just as the integer * does.
        QTest::newRow("times a rate past the top") << "times 2" << kMax / 2 + 1 << qint64(0) << true << qint64(0);
    }
    void arithmeticThrowsInsteadOfWrapping()
    {
        QFETCH(QString, operation);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, overflows);
        QFETCH(qint64, units);
        const Money x = Money::fromUnits(a);
        const Money y = Money::fromUnits(b);
        // run() defers the operation, so the expression is evaluated inside
        // QVERIFY_THROWS_EXCEPTION. z is a mutable copy because x is const, and += and -= change
        // their left side.
        const std::function<Money()> run = [&]() -> Money {
            Money z = x;
            if (operation == QLatin1String("+"))
                return x + y;
            if (operation == QLatin1String("+="))
                return z += y;
            if (operation == QLatin1String("-"))
                return x - y;
            if (operation == QLatin1String("-="))
                return z -= y;
            if (operation == QLatin1String("negate"))
                return -x;
            // The integer * multiplies by the raw b and not by the Money y.
            if (operation == QLatin1String("*"))
                return x * b;
            if (operation == QLatin1String("whole"))
                return Money::fromWhole(a);
            // Any operation name not matched above, here "times 2", multiplies by a Rate of 2.
            return x.times(r("2"));
        };
        if (overflows)
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, run());
        else
            QCOMPARE(run().units(), units);
    }

    // The one rounding: exact halves to the even neighbour, on either side of zero.
    void fractionsRoundOnce_data()
    {
        // fromFraction divides the numerator by the denominator in units and rounds the quotient
        // once. 750 / 3 is 250 units, exactly half a cent, so ToCents picks the even 200, while
        // 1000 / 3 is 333.33 units and goes to 300. A negative denominator flips the sign, so 7 /
        // -2 is -3.5 and rounds to -4.
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<bool>("toCents");
        QTest::addColumn<qint64>("units");
        QTest::newRow("unit: half down to even") << qint64(5) << qint64(2) << false << qint64(2);
        QTest::newRow("unit: half up to even") << qint64(7) << qint64(2) << false << qint64(4);
        QTest::newRow("unit: negative half to even") << qint64(-5) << qint64(2) << false << qint64(-2);
        QTest::newRow("unit: negative half up to even") << qint64(-7) << qint64(2) << false << qint64(-4);
        QTest::newRow("unit: above half") << qint64(8) << qint64(3) << false << qint64(3);
        QTest::newRow("unit: negative below half") << qint64(-4) << qint64(3) << false << qint64(-1);
        QTest::newRow("unit: negative denominator") << qint64(7) << qint64(-2) << false << qint64(-4);
        QTest::newRow("cents: 0.025 to 0.02") << qint64(250) << qint64(1) << true << qint64(200);
        QTest::newRow("cents: 0.035 to 0.04") << qint64(350) << qint64(1) << true << qint64(400);
        QTest::newRow("cents: -0.025 to -0.02") << qint64(-250) << qint64(1) << true << qint64(-200);
        QTest::newRow("cents: -0.035 to -0.04") << qint64(-350) << qint64(1) << true << qint64(-400);
        // -50 units is half a cent below zero, and the even neighbour is 0.
        QTest::newRow("cents: -0.005 to zero") << qint64(-50) << qint64(1) << true << qint64(0);
        QTest::newRow("cents: just above half") << qint64(251) << qint64(1) << true << qint64(300);
        QTest::newRow("cents: negative just below half") << qint64(-249) << qint64(1) << true << qint64(-200);
        QTest::newRow("cents: a third of 0.10") << qint64(1000) << qint64(3) << true << qint64(300);
        QTest::newRow("cents: an exact half of a third") << qint64(750) << qint64(3) << true << qint64(200);
    }
    void fractionsRoundOnce()
    {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(bool, toCents);
        QFETCH(qint64, units);
        QCOMPARE(Money::fromFraction(numerator, denominator, toCents ? Rounding::ToCents : Rounding::ToUnit).units(), units);
    }

    void fractionsOutOfRangeThrow()
    {
        // Wide holds values beyond qint64, so it can express kMax + 1. fromFraction throws for a
        // quotient above kMax or below kMin, while -beyond equals kMin exactly and is still
        // accepted.
        const core::decimal::Wide beyond = core::decimal::Wide(std::numeric_limits<qint64>::max()) + 1;
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromFraction(beyond, 1, Rounding::ToUnit));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromFraction(-beyond - 1, 1, Rounding::ToUnit));
        QCOMPARE(Money::fromFraction(-beyond, 1, Rounding::ToUnit).units(), std::numeric_limits<qint64>::min());
    }

    // Rates take a comma or a point and print with a point and no trailing zeros. Six decimals are
    // accepted and seven are refused. An empty printed cell marks a row whose text must be
    // refused.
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
        // Validity comes from printed being non-empty, so no separate valid column is needed.
        QCOMPARE(rate.has_value(), !printed.isEmpty());
        if (rate)
            QCOMPARE(rate->toString(), printed);
    }
};

VEDRINA_TEST_MAIN(MoneyTest)

#include "tst_money.moc"
