/*
 * Tests staff::RightsTree, which shows a 42-character rights string as seven headings with their
 * rights beneath, using '1' for granted, '2' for refused and '3' for mixed. Clicking a right
 * toggles it and works out its heading from the rights under it, while clicking a heading sets all
 * its rights at once. A loaded string or a preset is kept character for character until a click
 * recomputes the heading concerned.
 */
#include "staff/RightsTree.h"

#include <QTest>

using staff::RightsLevel;
using staff::RightsTree;

class RightsTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theShapeIsTheSevenHeadingsAndTheirRights()
    {
        // Each position in between belongs to the heading before it: 1 holds 2 and 3, 4 holds 5 to
        // 9, 14 holds 15 to 21, and 38 holds 39 to 42.
        const QList<int> headings{1, 4, 10, 14, 22, 26, 38};
        QList<int> found;
        int covered = 0;
        for (int p = 1; p <= staff::kRightsLength; ++p) {
            QVERIFY(!RightsTree::caption(p).isEmpty());
            if (RightsTree::isHeading(p)) {
                found << p;
                // Headings plus their rights must add up to exactly 42, so no right is shared or
                // left out.
                covered += 1 + int(RightsTree::rightsUnder(p).size());
            } else {
                QVERIFY(RightsTree::rightsUnder(RightsTree::headingOf(p)).contains(p));
            }
        }
        QCOMPARE(found, headings);
        QCOMPARE(covered, staff::kRightsLength);
        QCOMPARE(RightsTree::headingOf(15), 14); // changing prices is a right of its own
        QVERIFY(RightsTree::rightsUnder(15).isEmpty());
    }

    // Start from a string, click nodes in turn, and compare the string after.
    void clicks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("after");
        const QString all(42, u'1');
        const QString none(42, u'2');
        // Copies the string and sets the given 1-based positions.
        const auto with = [](QString s, std::initializer_list<std::pair<int, char>> changes) {
            for (auto [p, c] : changes)
                s[p - 1] = QLatin1Char(c);
            return s;
        };
        QTest::newRow("refusing a heading refuses its rights")
            << all << QList<int>{4} << with(all, {{4, '2'}, {5, '2'}, {6, '2'}, {7, '2'}, {8, '2'}, {9, '2'}});
        // A heading turns '3' as soon as its rights differ, and '1' or '2' once they all agree.
        QTest::newRow("refusing one right makes the heading mixed")
            << all << QList<int>{6} << with(all, {{6, '2'}, {4, '3'}});
        QTest::newRow("granting every right grants the heading")
            << none << QList<int>{2, 3} << with(none, {{1, '1'}, {2, '1'}, {3, '1'}});
        QTest::newRow("a mixed heading clicked becomes granted")
            << with(all, {{6, '2'}, {4, '3'}}) << QList<int>{4} << all;
        QTest::newRow("the price right alone")
            << none << QList<int>{15} << with(none, {{15, '1'}, {14, '3'}});
        // Refusing heading 38 refuses 39 to 42; granting 42 alone then makes it mixed.
        QTest::newRow("the last heading and its last right")
            << all << QList<int>{38, 42} << with(all, {{38, '3'}, {39, '2'}, {40, '2'}, {41, '2'}, {42, '1'}});
        QTest::newRow("a heading with no untouched right left")
            << none << QList<int>{39, 40, 41, 42} << with(none, {{38, '1'}, {39, '1'}, {40, '1'}, {41, '1'}, {42, '1'}});
        // Only '1' counts as granted when a heading is worked out, so a right held at '3' keeps
        // its heading mixed.
        QTest::newRow("a leaf in state 3 counts as not the same")
            << with(none, {{2, '3'}}) << QList<int>{3} << with(none, {{1, '3'}, {2, '3'}, {3, '1'}});
        // The heading is worked out again on each click, so two clicks on one right undo each
        // other.
        QTest::newRow("clicking twice gives back the same rights")
            << all << QList<int>{30, 30} << all;
    }

    void clicks()
    {
        QFETCH(QString, start);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, after);
        RightsTree tree(start);
        for (int p : clicks)
            tree.click(p);
        QCOMPARE(tree.text(), after);
    }

    void aStoredStringLoadsAsItIs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        for (RightsLevel level : {RightsLevel::Level0, RightsLevel::Level1, RightsLevel::Level2})
            QTest::addRow("preset %d", int(level)) << staff::rightsPreset(level) << staff::rightsPreset(level);
        // Heading 14 says refused while its rights beneath are mixed: kept so until touched.
        const QString odd = QStringLiteral("111111111111121111111111111111111111111111");
        QTest::newRow("a heading that disagrees") << odd << odd;
        // Missing positions load as refused, an empty string gives all refused, and anything past
        // 42 is dropped.
        QTest::newRow("short: the rest refused") << QStringLiteral("1131") << QStringLiteral("1131") + QString(38, u'2');
        QTest::newRow("empty") << QString() << QString(42, u'2');
        QTest::newRow("long: cut at 42") << QString(50, u'1') << QString(42, u'1');
    }

    void aStoredStringLoadsAsItIs()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        RightsTree tree;
        tree.load(stored);
        QCOMPARE(tree.text(), text);
    }

    // A preset overwrites every node, including a '3' on a leaf, which counts as refused. Heading
    // 14 keeps the preset's value until a click under it works it out from rights 15 to 21.
    void aPresetReplacesEveryNodeAndClicksWorkOnFromIt()
    {
        RightsTree tree(QString(42, u'2'));
        tree.applyPreset(RightsLevel::Level1);
        QCOMPARE(tree.text(), staff::rightsPreset(RightsLevel::Level1));
        QCOMPARE(tree.state(15), QChar(u'3')); // the preset's own "3" on a leaf: refused
        tree.click(15);
        QCOMPARE(tree.state(15), QChar(u'1'));
        QCOMPARE(tree.state(14), QChar(u'3')); // worked out now: 21 is still refused
        tree.click(21);
        QCOMPARE(tree.state(14), QChar(u'1'));
    }
};

QTEST_APPLESS_MAIN(RightsTreeTest)

#include "tst_rights_tree.moc"
