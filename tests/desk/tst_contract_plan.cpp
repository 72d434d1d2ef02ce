/*
 * Tests the pure date rules of contractplan with no database. start picks the later of a
 * contract's beginning and today. weekly and monthly give visit dates between a start and an end.
 * payments gives instalment dates. Each case is data-driven from ISO date literals and compares
 * the whole returned list.
 */
#include "desk/ContractPlan.h"

#include <QTest>

using namespace desk;

namespace {

// An unparseable string gives an invalid QDate, so literals must be exact ISO dates.
QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

QList<QDate> days(std::initializer_list<const char *> isos)
{
    QList<QDate> out;
    for (const char *iso : isos)
        out.append(d(iso));
    return out;
}

} // namespace

class ContractPlanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsTodayForAContractBegunInThePast_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("expected");
        // Today is fixed at 2026-12-13 in the test, so a past beginning is moved up to it.
        QTest::newRow("past") << d("2026-11-02") << d("2026-12-13");
        QTest::newRow("today") << d("2026-12-13") << d("2026-12-13");
        QTest::newRow("future") << d("2027-01-04") << d("2027-01-04");
    }

    void startsTodayForAContractBegunInThePast()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, expected);
        QCOMPARE(contractplan::start(begin, d("2026-12-13")), expected);
    }

    // Weekdays use Qt numbering, with 1 as Monday. In every row the end date itself is never a
    // visit.
    void weekly_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QList<QDate>>("expected");
        // 2026-12-14 is a Monday: the first matching day is not a visit, the next ones are.
        QTest::newRow("first matching day skipped")
            << d("2026-12-14") << d("2027-01-05") << QList<int>{1}
            << days({"2026-12-21", "2026-12-28", "2027-01-04"});
        // 2027-01-04 is a Monday but is the end, so it is left out.
        QTest::newRow("the last one before the end only")
            << d("2026-12-14") << d("2027-01-04") << QList<int>{1} << days({"2026-12-21", "2026-12-28"});
        // The first week is skipped and 2026-12-21 is the end, so nothing remains.
        QTest::newRow("less than a week left: none") << d("2026-12-14") << d("2026-12-21") << QList<int>{1}
                                                      << QList<QDate>{};
        // Friday 2026-12-18 is missing too, so the whole first week from the start is skipped, not
        // only the start day. Friday 2027-01-01 is the end. The list comes out sorted although the
        // weekdays are given as 5, 3.
        QTest::newRow("two weekdays, sorted")
            << d("2026-12-16") << d("2027-01-01") << QList<int>{5, 3}
            << days({"2026-12-23", "2026-12-25", "2026-12-30"});
    }

    void weekly()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QList<int>, weekdays);
        QFETCH(QList<QDate>, expected);
        QCOMPARE(contractplan::weekly(start, end, weekdays), expected);
    }

    // In every row below, no expected date lies less than a month before the end. In the first
    // row, June's 6th would move to Monday 2027-06-07, within a month of 2027-07-01, and it is
    // absent. Likewise 2027-04-30 is absent when the end is 2027-05-15.
    void monthly_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<QDate>>("expected");
        // 2027-02-06 is a Saturday, 2027-03-06 too, 2027-06-06 a Sunday.
        QTest::newRow("weekends move to Monday")
            << d("2027-01-01") << d("2027-07-01") << 6 << 0
            << days({"2027-01-06", "2027-02-08", "2027-03-08", "2027-04-06", "2027-05-06"});
        // The 10th is already past on 2026-12-13, so the dates start in January. 2027-01-10 is a
        // Sunday and moves to Monday the 11th.
        QTest::newRow("the day past this month: from next month")
            << d("2026-12-13") << d("2027-03-11") << 10 << 0 << days({"2027-01-11", "2027-02-10"});
        // The 31st is each month's last day, and comes back in a long month.
        QTest::newRow("month ends") << d("2027-01-01") << d("2027-05-15") << 31 << 0
                                    << days({"2027-02-01", "2027-03-01", "2027-03-31"});
        // 2027-05-01 and 2027-05-15 are Saturdays and would move to the 3rd and 17th, but they
        // fall within a month of 2027-05-20.
        QTest::newRow("two days a month")
            << d("2027-03-01") << d("2027-05-20") << 1 << 15
            << days({"2027-03-01", "2027-03-15", "2027-04-01", "2027-04-15"});
        // February 2027 has no 30th or 31st, so both days become Sunday the 28th and then one
        // Monday, 2027-03-01.
        QTest::newRow("two days on one date once") << d("2027-02-01") << d("2027-04-01") << 30 << 31
                                                   << days({"2027-03-01"});
    }

    void monthly()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QList<QDate>, expected);
        QCOMPARE(contractplan::monthly(start, end, first, second), expected);
    }

    // Instalments are kept strictly before the end and are not moved off weekends: Sunday
    // 2027-02-28 stays as it is.
    void payments_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("payDay");
        QTest::addColumn<QList<QDate>>("expected");
        QTest::newRow("the day still to come this month")
            << d("2026-12-13") << d("2027-02-20") << 20 << days({"2026-12-20", "2027-01-20"});
        QTest::newRow("the day past: from next month")
            << d("2026-12-13") << d("2027-02-21") << 5 << days({"2027-01-05", "2027-02-05"});
        // The start day itself counts, while 2027-01-13 equals the end and is left out.
        QTest::newRow("on the start day itself") << d("2026-12-13") << d("2027-01-13") << 13 << days({"2026-12-13"});
        // Each instalment is counted from the first on the chosen day: no drift to the 28th.
        QTest::newRow("month ends") << d("2027-01-31") << d("2027-05-01") << 31
                                    << days({"2027-01-31", "2027-02-28", "2027-03-31", "2027-04-30"});
        QTest::newRow("a leap February") << d("2028-01-30") << d("2028-03-31") << 30
                                         << days({"2028-01-30", "2028-02-29", "2028-03-30"});
    }

    void payments()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, payDay);
        QFETCH(QList<QDate>, expected);
        QCOMPARE(contractplan::payments(start, end, payDay), expected);
    }
};

QTEST_GUILESS_MAIN(ContractPlanTest)
#include "tst_contract_plan.moc"
