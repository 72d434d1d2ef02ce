/*
 * Unit tests of invoicing::InvoiceDraft, the invoice held in memory before storing: line checks,
 * figures with and without VAT, the limits on lines and discounts, removal behind a confirmation,
 * and the cash and bank split. Operations return a result that is ok() or carries an error with a
 * field, a text or a confirm key; a refused removal is retried passing that key.
 */
#include "TestMain.h"
#include "invoicing/InvoiceDraft.h"

using core::Money;
using invoicing::InvoiceDraft;

namespace {

// Unchecked dereference; only given texts that parse.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// One line with a fixed description and unit, the quantity as typed text and the given price;
// quantity defaults to one.
invoicing::LineForm line(const char *price, const char *quantity = "1")
{
    return {QStringLiteral("Смяна на дисплей"), QStringLiteral("бр."), QString::fromLatin1(quantity), m(price)};
}

} // namespace

class InvoiceDraftTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row breaks one field while the fields after it are also left bad, so the reported field
    // shows the check order: description, unit, quantity, price.
    void aLineIsCheckedInOrder_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("field");
        QTest::newRow("no description") << "  " << "" << "" << "0" << "description";
        QTest::newRow("no unit") << "Калъф" << " " << "" << "0" << "unit";
        QTest::newRow("no quantity") << "Калъф" << "бр." << "" << "0" << "quantity";
        // A quantity must be whole digits above zero: 0 and 1.5 are both refused.
        QTest::newRow("quantity 0") << "Калъф" << "бр." << "0" << "10" << "quantity";
        QTest::newRow("quantity not digits") << "Калъф" << "бр." << "1.5" << "10" << "quantity";
        QTest::newRow("price 0") << "Калъф" << "бр." << "2" << "0" << "price";
        // A price that rounds to zero stotinki counts as zero.
        QTest::newRow("price below half a stotinka") << "Калъф" << "бр." << "2" << "0.004" << "price";
    }

    void aLineIsCheckedInOrder()
    {
        QFETCH(QString, description);
        QFETCH(QString, unit);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, field);
        InvoiceDraft draft(true, true, false);
        const auto refused = draft.addLine({description, unit, quantity, *Money::parse(price)});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().field, field);
        QVERIFY(draft.isEmpty());
    }

    // Prices include VAT: 3×10.00 + 0.01 − 5 = 25.01 total, net 25.01/1.2 = 20.84 and VAT 4.17;
    // unit prices are kept to four places, 10/1.2 = 8.3333 and −5/1.2 = −4.1667, and lineSum
    // 3×8.3333 rounds to 25.00.
    void figuresWithAndWithoutVat()
    {
        InvoiceDraft draft(true, true, false);
        QVERIFY(draft.addLine(line("10.00", "3")).ok());
        QVERIFY(draft.addDiscount({QStringLiteral("Отстъпка редовен клиент"), m("5")}).ok());
        // Added after the discount, yet the discount still ends up last.
        QVERIFY(draft.addLine(line("0.01")).ok());
        // The discount stays last; the total is what was charged, exactly.
        QCOMPARE(draft.lines().size(), 3);
        QVERIFY(draft.lines().last().discount);
        QCOMPARE(draft.lines().last().grossPrice, m("-5"));
        QCOMPARE(draft.total(), m("25.01"));
        QCOMPARE(draft.net(), m("20.84"));
        QCOMPARE(draft.vat(), m("4.17"));
        QCOMPARE(draft.unitPrice(draft.lines().at(0)), m("8.3333"));
        QCOMPARE(draft.unitPrice(draft.lines().last()), m("-4.1667"));
        QCOMPARE(draft.lineSum(draft.lines().at(0)), m("25.00"));
        // Without VAT the prices are those charged; the total stays.
        draft.setVat(false);
        QCOMPARE(draft.total(), m("25.01"));
        QCOMPARE(draft.net(), m("25.01"));
        QCOMPARE(draft.vat(), Money());
        QCOMPARE(draft.unitPrice(draft.lines().at(0)), m("10"));
    }

    // An empty draft refuses discounts; on a 20 line a discount of 20, a blank reason or zero is
    // refused and 19.99 accepted, after which a further discount is refused. Lines, the discount
    // included, fill up to kMaxLines, 15, and the next is refused.
    void theLimitsOfLinesAndDiscounts()
    {
        InvoiceDraft draft;
        QCOMPARE(draft.canAddDiscount().error().text, QStringLiteral("Не може да въвеждате отстъпка в празна фактура!"));
        QVERIFY(draft.addLine(line("20")).ok());
        QCOMPARE(draft.addDiscount({QStringLiteral("Отстъпка "), m("20")}).error().text,
                 QStringLiteral("Не може да въведете отстъпка по-голяма или равна на стойността на фактурата!"));
        QCOMPARE(draft.addDiscount({QStringLiteral("  "), m("2")}).error().text,
                 QStringLiteral("Въведете основание за направената отстъпка!"));
        QCOMPARE(draft.addDiscount({QStringLiteral("Отстъпка "), m("0")}).error().text,
                 QStringLiteral("Въведете положително число!"));
        QVERIFY(draft.addDiscount({QStringLiteral("Отстъпка "), m("19.99")}).ok());
        QVERIFY(!draft.addDiscount({QStringLiteral("Отстъпка "), m("0.01")}).ok());
        for (int i = 2; i < invoicing::kMaxLines; ++i)
            QVERIFY(draft.addLine(line("1")).ok());
        QCOMPARE(draft.addLine(line("1")).error().text,
                 QStringLiteral("Можете да въвеждате най-много 15 позиции във фактурата!"));
        QCOMPARE(draft.lines().size(), 15);
        QVERIFY(draft.lines().last().discount);
        // Removing asks first.
        QCOMPARE(draft.removeLine(0, {}).error().confirm, InvoiceDraft::kRemoveLine);
        QCOMPARE(draft.lines().size(), 15);
        QVERIFY(draft.removeLine(14, {InvoiceDraft::kRemoveLine}).ok());
        QVERIFY(!draft.hasDiscount());
        QCOMPARE(draft.total(), m("33"));
    }

    // Cash and bank parts add up to the total: setting one makes the other the remainder, each
    // held within zero and the total, so −5 cash gives 0 and 250 bank gives 0 cash; 40 cash with
    // 60 bank can be stored.
    void thePaymentSplit()
    {
        InvoiceDraft draft(true, true, true);
        QVERIFY(draft.addLine(line("100")).ok());
        // Both ways start all cash, which cannot be stored.
        QCOMPARE(draft.cashPart(), m("100"));
        QCOMPARE(draft.bankPart(), Money());
        QCOMPARE(draft.readyToStore().error().field, QStringLiteral("cash"));
        draft.setCashPart(m("30"));
        QCOMPARE(draft.bankPart(), m("70"));
        draft.setBankPart(m("80.5"));
        QCOMPARE(draft.cashPart(), m("19.5"));
        draft.setCashPart(m("-5")); // held to the range
        QCOMPARE(draft.cashPart(), Money());
        draft.setBankPart(m("250"));
        QCOMPARE(draft.cashPart(), Money());
        draft.setCashPart(m("40"));
        QVERIFY(draft.readyToStore().ok());
        // A line added gives the whole to cash again; bank alone takes it all.
        QVERIFY(draft.addLine(line("20")).ok());
        QCOMPARE(draft.cashPart(), m("120"));
        draft.setWays(false, true);
        QCOMPARE(draft.bankPart(), m("120"));
        QVERIFY(draft.readyToStore().ok());
    }

    // An empty draft cannot be stored; 999999999.99 is the largest storable total, and one more
    // stotinka reaches the refused milliard.
    void totalsThatCannotBeStored()
    {
        InvoiceDraft empty;
        QVERIFY(!empty.readyToStore().ok());
        InvoiceDraft huge;
        QVERIFY(huge.addLine(line("999999999.99")).ok());
        QVERIFY(huge.readyToStore().ok());
        QVERIFY(huge.addLine(line("0.01")).ok());
        QCOMPARE(huge.readyToStore().error().text,
                 QStringLiteral("Стойността на фактурата трябва да е под 1 000 000 000 лв.!"));
    }
};

VEDRINA_TEST_MAIN(InvoiceDraftTest)

#include "tst_invoice_draft.moc"
