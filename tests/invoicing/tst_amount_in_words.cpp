/*
 * Table-driven tests of invoicing::amountInWords and amountLabel: each row parses an amount and
 * expects the leva and stotinki spelled out in Bulgarian. The rows cover rounding to stotinki,
 * where the joining "и" goes, thousands and millions, the cut to nine digits of leva and
 * negatives. The label test checks that the figure before the dash is rounded exactly as the words
 * are.
 */
#include "TestMain.h"
#include "invoicing/AmountInWords.h"

using core::Money;

class AmountInWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // The amount text doubles as the row name, so a failure names the amount.
        const auto row = [](const char *amount, const char *words) {
            QTest::newRow(amount) << QString::fromUtf8(amount) << QString::fromUtf8(words);
        };
        row("0", "Нула лв. 00 ст.");
        row("0.5", "Нула лв. 50 ст.");
        row("0.05", "Нула лв. 05 ст.");
        row("7", "Седем лв. 00 ст.");
        row("0.995", "Един лв. 00 ст."); // the half raises the leva
        // Rounding is half up on the exact value: 2.675 goes to 68 stotinki, while 2.6749 stays at
        // 67.
        row("2.675", "Два лв. 68 ст.");
        row("2.6749", "Два лв. 67 ст.");
        // "и" joins the last spoken part: 120, 101 and 115 put it after "сто", while 125 puts it
        // before "пет".
        row("120", "Сто и двадесет лв. 00 ст.");
        row("101", "Сто и един лв. 00 ст.");
        row("115", "Сто и петнадесет лв. 00 ст.");
        row("125", "Сто двадесет и пет лв. 00 ст.");
        row("999", "Деветстотин деветдесет и девет лв. 00 ст.");
        row("1005", "Хиляда и пет лв. 00 ст.");
        row("1020", "Хиляда и двадесет лв. 00 ст.");
        row("1100", "Хиляда сто лв. 00 ст.");
        row("1234.5", "Хиляда двеста тридесет и четири лв. 50 ст.");
        row("2005", "Две хиляди и пет лв. 00 ст.");
        row("12000", "Дванадесет хиляди лв. 00 ст.");
        // 21000 uses "един" before "хиляди" but 22000 uses "две".
        row("21000", "Двадесет и един хиляди лв. 00 ст.");
        row("22000", "Двадесет и две хиляди лв. 00 ст.");
        row("202000", "Двеста и две хиляди лв. 00 ст.");
        row("1000000", "Един милион лв. 00 ст.");
        row("1000999", "Един милион деветстотин деветдесет и девет лв. 00 ст.");
        row("2300045.07", "Два милиона триста хиляди и четиридесет и пет лв. 07 ст.");
        row("999999999.99", "Деветстотин деветдесет и девет милиона деветстотин деветдесет и девет хиляди "
                            "деветстотин деветдесет и девет лв. 99 ст.");
        // Nine digits of leva at the most: an invoice never reaches a milliard.
        row("1000000000", "Нула лв. 00 ст.");
        // Only the lowest nine digits of leva are spoken: 1000001000 keeps 001000 and reads as a
        // thousand.
        row("1000001000", "Хиляда лв. 00 ст.");
        // A negative amount gets a leading "Минус" and its magnitude in words.
        row("-50", "Минус петдесет лв. 00 ст.");
    }

    void words()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(invoicing::amountInWords(*Money::parse(amount)), words);
    }

    void labelShowsTheSameStotinkiAsTheWords()
    {
        // The label right-aligns the rounded figure in eight characters with two decimals, then
        // the same words: 0.995 shows 1.00 and 0.125 shows 0.13.
        QCOMPARE(invoicing::amountLabel(*Money::parse(u"0.5")), QStringLiteral("    0.50 - Нула лв. 50 ст."));
        QCOMPARE(invoicing::amountLabel(*Money::parse(u"0.995")), QStringLiteral("    1.00 - Един лв. 00 ст."));
        QCOMPARE(invoicing::amountLabel(*Money::parse(u"0.125")), QStringLiteral("    0.13 - Нула лв. 13 ст."));
        QCOMPARE(invoicing::amountLabel(*Money::parse(u"21000")),
                 QStringLiteral("21000.00 - Двадесет и един хиляди лв. 00 ст."));
    }
};

VEDRINA_TEST_MAIN(AmountInWordsTest)

#include "tst_amount_in_words.moc"
