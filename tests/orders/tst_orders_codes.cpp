#include "orders/OrderState.h"
#include "orders/Priority.h"
#include "orders/WarrantyType.h"
#include "TestMain.h"

using namespace orders;

class OrderCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateTexts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<OrderState>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cardText");
        QTest::newRow("1") << 1 << OrderState::Registered << "Регистрирана за ремонт" << "Регистрирана";
        QTest::newRow("2") << 2 << OrderState::WaitingForParts << "Чака за части" << "Чака за части";
        QTest::newRow("3") << 3 << OrderState::Repaired << "Поправена" << "Поправена";
        QTest::newRow("4") << 4 << OrderState::RepairedByReplacement << "Поправена със замяна"
                           << "Поправена със замяна";
        QTest::newRow("5") << 5 << OrderState::SentOut << "Изпратена в друг сервиз" << "В друг сервиз";
        QTest::newRow("6") << 6 << OrderState::RepairRefused << "Отказан ремонт" << "Отказан ремонт";
        QTest::newRow("7") << 7 << OrderState::BeyondRepair << "Непоправима" << "Непоправим дефект";
        QTest::newRow("8") << 8 << OrderState::WarrantyRefused << "Отказана гаранция" << "";
        QTest::newRow("9 has no text") << 9 << OrderState::Annulled << "" << "";
    }
    void stateTexts()
    {
        QFETCH(int, value);
        QFETCH(OrderState, state);
        QFETCH(QString, text);
        QFETCH(QString, cardText);
        const auto read = orderStateFromCode(value);
        QVERIFY(read);
        QCOMPARE(*read, state);
        QCOMPARE(code(state), value);
        QCOMPARE(orderStateText(state), text);
        QCOMPARE(orderStateCardText(state), cardText);
    }

    // Stored numbers at and beyond the ends of each range, including a null read as 0.
    void codesOutsideTheirRangeAreRejected_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("isState");
        QTest::addColumn<bool>("isWarranty");
        QTest::addColumn<bool>("isPriority");
        QTest::newRow("-1") << qint64(-1) << false << false << false;
        QTest::newRow("0") << qint64(0) << false << true << true;
        QTest::newRow("2") << qint64(2) << true << true << true;
        QTest::newRow("3") << qint64(3) << true << false << false;
        QTest::newRow("9") << qint64(9) << true << false << false;
        QTest::newRow("10") << qint64(10) << false << false << false;
        QTest::newRow("beyond 32 bits") << (qint64(1) << 32 | 1) << false << false << false;
    }
    void codesOutsideTheirRangeAreRejected()
    {
        QFETCH(qint64, value);
        QFETCH(bool, isState);
        QFETCH(bool, isWarranty);
        QFETCH(bool, isPriority);
        QCOMPARE(orderStateFromCode(value).has_value(), isState);
        QCOMPARE(warrantyTypeFromCode(value).has_value(), isWarranty);
        QCOMPARE(priorityFromCode(value).has_value(), isPriority);
    }

    void reportOffersItsOutcomesInOrder()
    {
        const QList<OrderState> outcomes(kReportOutcomes.begin(), kReportOutcomes.end());
        QCOMPARE(outcomes, (QList<OrderState>{OrderState::Repaired, OrderState::RepairedByReplacement,
                                              OrderState::RepairRefused, OrderState::BeyondRepair,
                                              OrderState::WarrantyRefused}));
    }

    void warrantyTexts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("reception");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("document"); // with the guarantor "Алфа ООД" on the order
        QTest::newRow("0") << 0 << "Негаранционен ремонт" << "Негаранционен ремонт" << "Негаранционен ремонт";
        QTest::newRow("1") << 1 << "По собствена гаранция" << "Собствена гаранция" << "Собствена гаранция";
        QTest::newRow("2") << 2 << "По външна гаранция" << "Външна гаранция" << "Гаранция към Алфа ООД";
    }
    void warrantyTexts()
    {
        QFETCH(int, value);
        QFETCH(QString, reception);
        QFETCH(QString, list);
        QFETCH(QString, document);
        const auto type = warrantyTypeFromCode(value);
        QVERIFY(type);
        QCOMPARE(code(*type), value);
        QCOMPARE(warrantyReceptionText(*type), reception);
        QCOMPARE(warrantyListText(*type), list);
        QCOMPARE(warrantyDocumentText(*type, QStringLiteral("Алфа ООД")), document);
    }

    // A guarantor's warranty without a usable name reads as on the lists; the name is
    // otherwise kept as stored.
    void documentTextWithoutGuarantorName_data()
    {
        QTest::addColumn<QString>("warName");
        QTest::addColumn<QString>("document");
        QTest::newRow("null") << QString() << "Външна гаранция";
        QTest::newRow("empty") << "" << "Външна гаранция";
        QTest::newRow("blanks") << "   " << "Външна гаранция";
        QTest::newRow("blanks around a name") << " Бета " << "Гаранция към  Бета ";
    }
    void documentTextWithoutGuarantorName()
    {
        QFETCH(QString, warName);
        QFETCH(QString, document);
        QCOMPARE(warrantyDocumentText(WarrantyType::Guarantor, warName), document);
    }

    void receptionOffersGuarantorWarrantyOnlyWhenAGuarantorExists()
    {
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
        QCOMPARE(orders::promisedDate(received, *priorityFromCode(priority)), promised);
    }

    void promisedDateIsNeverBeforeToday_data()
    {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QDate>("kept");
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
        QCOMPARE(allowedPromisedDate(chosen, QDate(2024, 3, 1)), kept);
    }
};

VEDRINA_TEST_MAIN(OrderCodesTest)
#include "tst_orders_codes.moc"
