/*
 * Tests the staff code tables: whether a rights string grants one right, the mapping of the 42
 * positions to named rights, the rights presets, the note written for each earning origin, and the
 * clerk list texts.
 */
#include "staff/ClerkKind.h"
#include "staff/EarningOrigin.h"
#include "staff/Right.h"
#include "staff/RightsLevel.h"
#include "TestMain.h"

#include <QSet>
#include <memory>

using namespace staff;

namespace {
// All 42 positions granted, so the tests that use it fail only because of the position asked for.
const QString kAllGranted(kRightsLength, u'1');
// Every character refuses except the "1" at the one position given.
QString onlyAt(int n, int length = kRightsLength)
{
    QString rights(length, u'2');
    rights[n - 1] = u'1';
    return rights;
}
} // namespace

class StaffCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // hasRight is true only for an exact '1' at a 1-based position from 1 to 42. Other digits,
    // blanks, look-alike characters, strings too short to reach the position and out-of-range
    // positions give false, even when the string is longer than 42.
    void hasRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("granted");
        QTest::newRow("first position") << onlyAt(1) << 1 << true;
        QTest::newRow("last position") << onlyAt(42) << 42 << true;
        QTest::newRow("the 1 is second") << QStringLiteral("212") << 2 << true;
        QTest::newRow("left of the 1") << QStringLiteral("212") << 1 << false;
        QTest::newRow("right of the 1") << QStringLiteral("212") << 3 << false;
        QTest::newRow("refused") << QStringLiteral("2") << 1 << false;
        QTest::newRow("partly granted") << QStringLiteral("3") << 1 << false;
        QTest::newRow("zero") << QStringLiteral("0") << 1 << false;
        QTest::newRow("blank") << QStringLiteral(" ") << 1 << false;
        QTest::newRow("letter l") << QStringLiteral("l") << 1 << false;
        QTest::newRow("full-width one") << QStringLiteral("１") << 1 << false;
        QTest::newRow("short string") << QString(41, u'1') << 42 << false;
        QTest::newRow("empty string") << QStringLiteral("") << 1 << false;
        QTest::newRow("null string") << QString() << 1 << false;
        QTest::newRow("position 0") << kAllGranted << 0 << false;
        QTest::newRow("negative position") << kAllGranted << -1 << false;
        QTest::newRow("position 43") << kAllGranted << 43 << false;
        QTest::newRow("position 43 of a longer string") << QString(60, u'1') << 43 << false;
        QTest::newRow("changing prices, partly granted") << rightsPreset(RightsLevel::Level1) << 15 << false;
    }
    void hasRight()
    {
        QFETCH(QString, rights);
        QFETCH(int, n);
        QFETCH(bool, granted);
        QCOMPARE(staff::hasRight(rights, n), granted);
        // Where the position names a right, the overload taking that right must agree.
        if (const auto right = rightAt(n))
            QCOMPARE(staff::hasRight(rights, *right), granted);
    }

    // Each of the 42 positions is one right; seven of them no command tests.
    void everyPositionIsOneRight()
    {
        const QSet<int> unused{1, 4, 10, 14, 22, 26, 38};
        QSet<QByteArray> names;
        for (int n = 1; n <= kRightsLength; ++n) {
            const auto right = rightAt(n);
            QVERIFY(right);
            QCOMPARE(position(*right), n);
            // The buffer returned for the name is owned by the unique_ptr and freed as an array;
            // the test treats a name starting with '?' as no name.
            const std::unique_ptr<char[]> printed(toString(*right));
            const QByteArray name(printed.get());
            QVERIFY2(!name.startsWith('?'), name.constData());
            // Only the seven heading positions of the rights tree have names starting with Unused.
            QCOMPARE(name.startsWith("Unused"), unused.contains(n));
            names.insert(name);
        }
        // 42 distinct names means no two positions share a right.
        QCOMPARE(names.size(), kRightsLength);
        QVERIFY(!rightAt(0));
        QVERIFY(!rightAt(43));
    }

    // Each level is a whole rights string of granted, refused and partly granted rights.
    void presetsAreWholeRightsStrings()
    {
        // Every preset is exactly 42 characters drawn from '1', '2' and '3', and hasRight agrees
        // with a plain '1' check, so a '3' reads as not granted.
        for (const RightsLevel level : kRightsLevelCodes.values()) {
            const QString rights = rightsPreset(level);
            QCOMPARE(rights.size(), kRightsLength);
            for (int n = 1; n <= kRightsLength; ++n) {
                QVERIFY(QStringLiteral("123").contains(rights[n - 1]));
                QCOMPARE(staff::hasRight(rights, n), rights[n - 1] == u'1');
            }
        }
        // New clerks start at Level2.
        QCOMPARE(kNewClerkLevel, RightsLevel::Level2);
    }

    // Each origin is paired with the note expected when the same reason is passed.
    void earningNotes_data()
    {
        QTest::addColumn<EarningOrigin>("origin");
        QTest::addColumn<QString>("note");
        QTest::newRow("order reported") << EarningOrigin::OrderReported << "От поръчка";
        QTest::newRow("quick service") << EarningOrigin::QuickService << "От услуги";
        QTest::newRow("order annulled") << EarningOrigin::OrderAnnulled << "Анулирана поръчка";
        QTest::newRow("warranty correction") << EarningOrigin::WarrantyCorrection << "Корекция гаранционна поръчка";
        QTest::newRow("advance") << EarningOrigin::Advance << "Аванс";
        QTest::newRow("deduction") << EarningOrigin::Deduction << "Счупен дисплей";
        QTest::newRow("bonus") << EarningOrigin::Bonus << "Счупен дисплей";
    }
    // Only deductions and bonuses carry the reason typed; the others ignore it.
    void earningNotes()
    {
        QFETCH(EarningOrigin, origin);
        QFETCH(QString, note);
        QCOMPARE(earningNote(origin, QStringLiteral("Счупен дисплей")), note);
    }

    // Kinds 0 and 2 share one text and 1 has its own; no kind gives an empty text, and the status
    // text follows the active flag.
    void clerkListTexts()
    {
        QCOMPARE(clerkKindText(0), QStringLiteral("Техник"));
        QCOMPARE(clerkKindText(1), QStringLiteral("Служител"));
        QCOMPARE(clerkKindText(2), QStringLiteral("Техник"));
        QCOMPARE(clerkKindText(std::nullopt), QString());
        QCOMPARE(clerkStatusText(true), QStringLiteral("Работещ"));
        QCOMPARE(clerkStatusText(false), QStringLiteral("Напуснал"));
    }
};

VEDRINA_TEST_MAIN(StaffCodesTest)
#include "tst_staff_codes.moc"
