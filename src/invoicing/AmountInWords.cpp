/*
 * Spells a money amount in Bulgarian words for invoices. threeDigits spells one group of up to
 * three digits. leva joins the million, thousand and last groups, using the forms those words
 * need. amountInWords rounds to whole stotinki, adds any sign and appends the stotinki as two
 * figures. amountLabel puts the rounded figure in front of those words.
 */
#include "invoicing/AmountInWords.h"

namespace invoicing {

namespace {

const char *const kUnits[] = {"", "един ", "два ", "три ", "четири ", "пет ", "шест ", "седем ", "осем ", "девет "};
const char *const kTeens[] = {"десет ",         "единадесет ",   "дванадесет ",  "тринадесет ",
                              "четиринадесет ", "петнадесет ",   "шестнадесет ", "седемнадесет ",
                              "осемнадесет ",   "деветнадесет "};
const char *const kTens[] = {"",           "",          "двадесет ",   "тридесет ",  "четиридесет ",
                             "петдесет ",  "шестдесет ", "седемдесет ", "осемдесет ", "деветдесет "};
const char *const kHundreds[] = {"",           "сто ",         "двеста ",     "триста ",     "четиристотин ",
                                 "петстотин ", "шестстотин ",  "седемстотин ", "осемстотин ", "деветстотин "};

QString word(const char *const table[], qint64 index)
{
    return QString::fromUtf8(table[index]);
}

// A group of at most three digits; every word ends in one blank.
QString threeDigits(qint64 n)
{
    // Zero is spelt only here, and leva never passes on a zero group, so "нула" appears only for
    // amounts under one lev.
    if (n == 0)
        return QStringLiteral("нула ");
    if (n < 0)
        return QStringLiteral("минус ") + threeDigits(-n);
    QString out;
    const qint64 hundreds = n / 100, rest = n % 100;
    if (hundreds > 0)
        out += word(kHundreds, hundreds);
    // "и" joins the hundreds only to a teen, a round ten or a lone unit: 120 gives "сто и
    // двадесет", while 125 gives "сто двадесет и пет".
    const QString joined = hundreds > 0 ? QStringLiteral("и ") : QString();
    if (rest >= 10 && rest <= 19) {
        out += joined + word(kTeens, rest - 10);
    } else if (rest >= 20) {
        if (rest % 10 == 0)
            out += joined;
        out += word(kTens, rest / 10);
        if (rest % 10 != 0)
            out += QStringLiteral("и ") + word(kUnits, rest % 10);
    } else if (rest > 0) {
        out += joined + word(kUnits, rest);
    }
    return out;
}

QString leva(qint64 n)
{
    if (n < 1000)
        return threeDigits(n);
    const qint64 units = n % 1000, thousandsGroup = n / 1000 % 1000, millionsGroup = n / 1000000;
    QString thousands;
    if (thousandsGroup == 1) {
        thousands = QStringLiteral("хиляда ");
    } else if (thousandsGroup > 1) {
        thousands = threeDigits(thousandsGroup);
        // A thousands group ending in "два " becomes "две " before "хиляди", as in 2000; 12 ends
        // otherwise and stays as it is.
        if (thousandsGroup % 10 == 2 && thousands.endsWith(QStringLiteral("а ")))
            thousands = thousands.chopped(2) + QStringLiteral("е ");
        thousands += QStringLiteral("хиляди ");
    }
    QString millions;
    if (millionsGroup == 1)
        millions = QStringLiteral("един милион ");
    else if (millionsGroup > 1)
        millions = threeDigits(millionsGroup) + QStringLiteral("милиона ");
    QString rest;
    // The last group takes a leading "и" only when it is under 100: 1005 gives "хиляда и пет ".
    if (units > 0)
        rest = (units < 100 ? QStringLiteral("и ") : QString()) + threeDigits(units);
    return millions + thousands + rest;
}

} // namespace

QString amountInWords(core::Money amount)
{
    // Whole stotinki, an exact half away from zero: the figures are taken the same way.
    const qint64 units = amount.units();
    const qint64 magnitude = units < 0 ? -units : units;
    // A hundred units make one stotinka, and adding 50 before dividing rounds the magnitude half
    // up: units 12345 become 123 stotinki, read as 1 lev 23 stotinki.
    const qint64 cents = (magnitude + 50) / 100;
    const qint64 whole = cents / 100 % 1000000000;
    QString words = leva(whole);
    // The sign is tested after rounding, so an amount that rounds to zero stotinki is not spelt as
    // minus.
    if (units < 0 && cents > 0)
        words = QStringLiteral("минус ") + words;
    words += QStringLiteral("лв. ") + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0')) + QStringLiteral(" ст.");
    // Capitalises the first letter, whether it starts the number or "минус".
    words[0] = words[0].toUpper();
    return words;
}

QString amountLabel(core::Money amount)
{
    const qint64 units = amount.units();
    // Rounds the way amountInWords does but keeps the sign, so the figures match the words: units
    // -150 give -2 stotinki.
    const qint64 cents = units < 0 ? -((-units + 50) / 100) : (units + 50) / 100;
    return QStringLiteral("%1").arg(core::Money::fromUnits(cents * 100).toString(), 8) + QStringLiteral(" - ")
        + amountInWords(amount);
}

} // namespace invoicing
