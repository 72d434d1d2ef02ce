/*
 * Checks the order codes and the pure functions built on them. These are the order in which a
 * report offers its outcomes, the warranty text on documents, the warranty types offered at
 * reception, the promised date drawn from reception date and priority, and the rule that a
 * promised date is not earlier than today. Each data-driven test puts its cases in named rows of
 * its _data slot, and the matching slot compares one result per row.
 */
#include "orders/OrderState.h"
#include "orders/Priority.h"
#include "orders/WarrantyType.h"
#include "TestMain.h"

using namespace orders;

class OrderCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportOffersItsOutcomesInOrder()
    {
        // Copies the array into a QList so it compares as a whole, which pins both membership and
        // order.
        const QList<OrderState> outcomes(kReportOutcomes.begin(), kReportOutcomes.end());
        QCOMPARE(outcomes, (QList<OrderState>{OrderState::Repaired, OrderState::RepairedByReplacement,
                                              OrderState::RepairRefused, OrderState::BeyondRepair,
                                              OrderState::WarrantyRefused}));
    }

    // The guarantor's warranty names the guarantor; without a usable name it reads as on
    // the lists. The name is otherwise kept as stored.
    void documentText_data()
    {
        QTest::addColumn<WarrantyType>("type");
        QTest::addColumn<QString>("warName");
        QTest::addColumn<QString>("document");
        QTest::newRow("non-warranty") << WarrantyType::NonWarranty << "Алфа ООД" << "Негаранционен ремонт";
        QTest::newRow("own") << WarrantyType::Own << "Алфа ООД" << "Собствена гаранция";
        QTest::newRow("guarantor") << WarrantyType::Guarantor << "Алфа ООД" << "Гаранция към Алфа ООД";
        QTest::newRow("null") << WarrantyType::Guarantor << QString() << "Външна гаранция";
        QTest::newRow("empty") << WarrantyType::Guarantor << "" << "Външна гаранция";
        QTest::newRow("blanks") << WarrantyType::Guarantor << "   " << "Външна гаранция";
        // Blanks around a name are kept, so a name with a blank on each side gives two blanks
        // after the prefix's own space.
        QTest::newRow("blanks around a name") << WarrantyType::Guarantor << " Бета " << "Гаранция към  Бета ";
    }
    void documentText()
    {
        QFETCH(WarrantyType, type);
        QFETCH(QString, warName);
        QFETCH(QString, document);
        QCOMPARE(warrantyDocumentText(type, warName), document);
    }

    void receptionOffersGuarantorWarrantyOnlyWhenAGuarantorExists()
    {
        // Without a guarantor only two types are offered; with one, all three are. Each type's
        // code equals its index in the list, so a list position can be stored as the code.
        QCOMPARE(receptionWarrantyTypes(false), (QList<WarrantyType>{WarrantyType::NonWarranty, WarrantyType::Own}));
        const QList<WarrantyType> all = receptionWarrantyTypes(true);
        QCOMPARE(all.size(), 3);
        for (int position = 0; position < all.size(); ++position)
            QCOMPARE(code(all[position]), position); // the item's position is what is stored
    }

    void promisedDate_data()
    {
        QTest::addColumn<QDate>("received");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QDate>("promised");
        // Priority 0 promises two days after reception, 1 the next day and 2 the same day. In a
        // leap year the twenty-eighth of February plus two days is the first of March; in a common
        // year it is the second. An invalid reception date stays invalid.
        QTest::newRow("normal: two days") << QDate(2024, 5, 14) << 0 << QDate(2024, 5, 16);
        QTest::newRow("fast: next day") << QDate(2024, 5, 14) << 1 << QDate(2024, 5, 15);
        QTest::newRow("express: same day") << QDate(2024, 5, 14) << 2 << QDate(2024, 5, 14);
        QTest::newRow("over a month end") << QDate(2024, 4, 30) << 0 << QDate(2024, 5, 2);
        QTest::newRow("over a leap day") << QDate(2024, 2, 28) << 0 << QDate(2024, 3, 1);
        QTest::newRow("February without one") << QDate(2023, 2, 28) << 0 << QDate(2023, 3, 2);
        QTest::newRow("over a year end") << QDate(2024, 12, 31) << 1 << QDate(2025, 1, 1);
        QTest::newRow("no reception day") << QDate() << 0 << QDate();
    }
    void promisedDate()
    {
        QFETCH(QDate, received);
        QFETCH(int, priority);
        QFETCH(QDate, promised);
        // priorityFromCode returns an optional that is dereferenced unchecked here. Codes 0 to 2
        // all map to a priority.
        QCOMPARE(orders::promisedDate(received, *priorityFromCode(priority)), promised);
    }

    void promisedDateIsNeverBeforeToday_data()
    {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QDate>("kept");
        // An earlier or invalid chosen date becomes today; today and later dates are kept.
        const QDate today(2024, 3, 1);
        QTest::newRow("yesterday becomes today") << QDate(2024, 2, 29) << today;
        QTest::newRow("last year becomes today") << QDate(2023, 3, 1) << today;
        QTest::newRow("today stays") << today << today;
        QTest::newRow("tomorrow stays") << QDate(2024, 3, 2) << QDate(2024, 3, 2);
        QTest::newRow("no date becomes today") << QDate() << today;
    }
    void promisedDateIsNeverBeforeToday()
    {
        QFETCH(QDate, chosen);
        QFETCH(QDate, kept);
        // Today is passed in, so the result does not depend on the day the test runs.
        QCOMPARE(allowedPromisedDate(chosen, QDate(2024, 3, 1)), kept);
    }
};

VEDRINA_TEST_MAIN(OrderCodesTest)
#include "tst_orders_codes.moc"
