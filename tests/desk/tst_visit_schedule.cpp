/*
 * Tests the desk's schedule of home visits against a migrated database holding one order, numbered
 * 100, and six visits. Each test builds a fresh Schedule fixture, whose constructor inserts the
 * order and the visits, and then calls the VisitSchedule it holds. The tests cover the lists and
 * their titles, paging from one visit to the next, the work card and report decisions, the rights
 * those decisions check, the link a saved reception writes back to its visit, and deletion. The
 * fixture's clock is fixed on the desk's day, so the date windows give the same results on every
 * run.
 */
#include "DeskFixtures.h"
#include "desk/VisitSchedule.h"
#include "orders/Reception.h"
#include "store/SettingsStore.h"
#include "staff/Session.h"
#include "TestMain.h"

using namespace desk;
using testing::kDeskToday;
using testing::scalar;

// Lets a ScheduleQuery travel in a QTest data column; lists_data adds a column of this type and
// lists fetches it.
Q_DECLARE_METATYPE(desk::ScheduleQuery)

namespace {

// Parses an ISO date such as 2026-12-10; text in any other form gives a null QDate rather than an
// error.
QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// The desk's day is a Sunday: this week runs from 7 to 13 December.
struct Schedule
{
    Schedule()
    {
        // Order 100 is the one visits 2 and 3 refer to; its brand is what the maintenance form for
        // visit 3 copies.
        testing::OrderFixture installation;
        installation.number = 100;
        installation.note = QStringLiteral("Монтаж на климатик");
        installation.brand = QStringLiteral("GREE");
        testing::addOrder(t.db(), installation);
        // Visits 1 and 4 carry contract 7, visit 2 names order 100 in field1, visit 3 names it
        // only in field2, visit 4 is already done, visit 5's field1 is text that is no number, and
        // visit 6 has nothing attached.
        add(1, "2026-12-10", 7, false, {}, {}, {});
        add(2, "2026-12-13", 0, false, "100", {}, "Монтаж на климатик");
        add(3, "2026-12-15", 0, false, {}, "100", "Профилактика на климатик");
        add(4, "2026-12-16", 7, true, {}, "13.12.2026", "сменен филтър");
        add(5, "2026-12-30", 0, false, "1 or 1=1", {}, {});
        add(6, "2026-12-31", 0, false, {}, {}, {});
    }

    // A null pointer for order, field2 or notes stores SQL NULL, so an argument of {} (a null
    // const char*) leaves that column empty rather than holding an empty text; every row gets the
    // same client name.
    void add(qint64 id, const char *day, qint64 contract, bool done, const char *order, const char *field2,
             const char *notes)
    {
        store::Query q(t.db(), QStringLiteral("insert into HomeVisit (id, DateVisit, idContract, visited, field1, field2, "
                                              "Notes, ClientName) values (:id, :day, :c, :done, :f1, :f2, :notes, 'К')"));
        q.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":day"), d(day))
            .bind(QStringLiteral(":c"), contract)
            .bind(QStringLiteral(":done"), done);
        // The casts to void let the two binds share one conditional expression whatever each
        // returns.
        order ? (void)q.bind(QStringLiteral(":f1"), order) : (void)q.bindNull(QStringLiteral(":f1"));
        field2 ? (void)q.bind(QStringLiteral(":f2"), field2) : (void)q.bindNull(QStringLiteral(":f2"));
        notes ? (void)q.bind(QStringLiteral(":notes"), notes) : (void)q.bindNull(QStringLiteral(":notes"));
        q.exec();
    }

    // Keeps the ids in the order list returns them, since the expected lists are compared exactly,
    // order included.
    QList<qint64> ids(const ScheduleQuery &query)
    {
        QList<qint64> out;
        for (const Visit &v : schedule.list(query))
            out << v.id;
        return out;
    }

    // Members are built in the order written: the database, clock and session must exist before
    // AirConditioners, and all four before VisitSchedule, which takes them in its constructor.
    testing::MigratedDatabase t;
    // At 9:00 on kDeskToday, next week runs from 14 to 20 December, which puts visits 3 and 4 in
    // it.
    core::FixedClock clock{QDateTime(kDeskToday, QTime(9, 0))};
    // Every position of the rights string is '1', so each right is granted until a test clears
    // one.
    staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    AirConditioners conditioners{t.db(), clock, session};
    VisitSchedule schedule{t.db(), clock, session, conditioners};
};

} // namespace

class VisitScheduleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Due by the 15th keeps the not-done visits up to that day (1, 2, 3); the not-done period from
    // 11 to 30 December drops visit 1 before it and visit 6 after it. The week and period lists
    // keep done visit 4, so only the not-done lists drop it.
    void lists_data()
    {
        QTest::addColumn<ScheduleQuery>("query");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<QString>("title");
        QTest::newRow("due by") << ScheduleQuery{ScheduleList::DueBy, d("2026-12-15"), {}, {}} << QList<qint64>{1, 2, 3}
                                << "Неотчетени към 15.12.2026";
        QTest::newRow("not done in a period")
            << ScheduleQuery{ScheduleList::NotDone, {}, d("2026-12-11"), d("2026-12-30")} << QList<qint64>{2, 3, 5}
            << "Неотчетени за период от 11.12.2026 до 30.12.2026";
        // With no dates the expected title is only the first word of the caption; the this-week
        // row still shows its ignored from date in the title.
        QTest::newRow("not done, no dates") << ScheduleQuery{ScheduleList::NotDone, {}, {}, {}}
                                            << QList<qint64>{1, 2, 3, 5, 6} << "Неотчетени";
        // The week lists take their own days, whatever the dates say.
        QTest::newRow("this week") << ScheduleQuery{ScheduleList::ThisWeek, {}, d("2026-12-01"), {}}
                                   << QList<qint64>{1, 2} << "Неотчетени за период от 01.12.2026";
        QTest::newRow("next week") << ScheduleQuery{ScheduleList::NextWeek, {}, {}, {}} << QList<qint64>{3, 4}
                                   << "Неотчетени";
        QTest::newRow("a period, done ones too")
            << ScheduleQuery{ScheduleList::Period, {}, {}, d("2026-12-16")} << QList<qint64>{1, 2, 3, 4}
            << "Неотчетени за период до 16.12.2026";
    }

    // Each row builds its own fixture, so no row sees another's changes; the caption passed to
    // title depends only on whether the list is DueBy.
    void lists()
    {
        QFETCH(ScheduleQuery, query);
        QFETCH(QList<qint64>, expected);
        QFETCH(QString, title);
        Schedule s;
        QCOMPARE(s.ids(query), expected);
        const QString caption = query.list == ScheduleList::DueBy ? QStringLiteral("Неотчетени към")
                                                                   : QStringLiteral("Неотчетени за период");
        QCOMPARE(VisitSchedule::title(query, caption), title);
    }

    // Pages follow each other by day, then by visit, also across visits of one day.
    void pagesFollowEachOther()
    {
        // Visit 8 shares visit 2's day with a larger id, so it must come right after 2 when paging
        // orders by day and then by id.
        Schedule s;
        s.add(8, "2026-12-13", 7, false, {}, {}, {}); // a second visit on the day of visit 2
        const ScheduleQuery all{ScheduleList::Period, {}, {}, {}};
        QList<qint64> paged;
        std::optional<Visit> last;
        // Pages of two, each starting after the last visit of the page before (none for the
        // first): seven visits give 1-2, 8-3, 4-5 and 6, and the short last page ends the loop;
        // the cap of ten pages only stops a loop whose pages never get shorter.
        for (int i = 0; i < 10; ++i) {
            const QList<Visit> page = s.schedule.page(all, last ? &*last : nullptr, 2);
            for (const Visit &v : page)
                paged << v.id;
            if (page.size() < 2)
                break;
            last = page.last();
        }
        QCOMPARE(paged, (QList<qint64>{1, 2, 8, 3, 4, 5, 6}));
        // Paging must agree with the single list of the same query.
        QCOMPARE(s.ids(all), paged);
    }

    // Work cards: refused for done visit 4 and for contract visit 1; visit 2 prints the card of
    // order 100 from field1; visit 3, with order 100 only in field2, gets a maintenance order form
    // filled from that order; visit 6, with nothing attached, gives no action.
    void whatTheWorkCardAndTheReportDo()
    {
        Schedule s;
        QCOMPARE(s.schedule.workCard(4).error().text,
                 QStringLiteral("Не може да издавате работна карта за вече отчетена поръчка!"));
        QCOMPARE(s.schedule.workCard(1).error().text,
                 QStringLiteral("Програмата не предвижда издаване на документ\nза посещение по абонаментни договори"));
        QCOMPARE(std::get<PrintOrderCard>(*s.schedule.workCard(2)).order, qint64(100));
        const auto maintenance = s.schedule.workCard(3);
        QCOMPARE(std::get<MakeMaintenanceOrder>(*maintenance).form.brand, QStringLiteral("GREE"));
        QVERIFY(std::holds_alternative<std::monostate>(*s.schedule.workCard(6)));

        // Reports: visit 2 reports its order, contract visit 1 records the visit itself, and done
        // visit 4 is refused.
        QCOMPARE(std::get<ReportOrder>(*s.schedule.report(2)).order, qint64(100));
        QCOMPARE(std::get<RecordVisit>(*s.schedule.report(1)).visit, qint64(1));
        QCOMPARE(s.schedule.report(4).error().text, QStringLiteral("Тази заявка вече е отчетена"));
        // Visit 7 is on 21 December, eight days after the 13th, and is refused for being too far
        // from today.
        s.add(7, "2026-12-21", 7, false, {}, {}, {}); // eight days ahead
        QCOMPARE(s.schedule.report(7).error().text,
                 QStringLiteral("Не можете да отчетете посещение, което е за\nтолкова отдалечена дата от днешната!"));
        const QString noOrder = QStringLiteral("Не можете да направите отчет на заявка, за която няма пусната поръчка!");
        // Visit 3 has no order in field1 and visit 5's field1 is no number, so both get the same
        // no-order refusal.
        QCOMPARE(s.schedule.report(3).error().text, noOrder);
        QCOMPARE(s.schedule.report(5).error().text, noOrder); // text that is no number is never an order's
    }

    void theRightsOfOrdersAreChecked()
    {
        Schedule s;
        // Positions from staff::position count from 1, hence the minus one. The rights change on
        // the fixture's session after the schedule was built, and the refusals expected rely on
        // the schedule reading them at the time of the call.
        s.session.rights[staff::position(staff::Right::ReportOrder) - 1] = u'0';
        s.session.rights[staff::position(staff::Right::NewOrders) - 1] = u'0';
        const QString refused = QStringLiteral("Нямате право на това действие!");
        QCOMPARE(s.schedule.report(2).error().text, refused);
        QCOMPARE(s.schedule.newOrderFor(6).error().text, refused);
        QVERIFY(s.schedule.report(1).ok()); // a contract's visit is no order's report
    }

    // A new order from the schedule links its visit in the same event, once.
    void aReceptionForAVisitLinksIt()
    {
        Schedule s;
        // newOrderFor writes no order: after it and one save the order table holds only 100 and
        // 101.
        QVERIFY(s.schedule.newOrderFor(6).ok());
        store::SettingsStore settings(s.t.db(), s.clock);
        orders::Reception reception(s.t.db(), s.clock, settings, s.session);
        orders::ReceptionForm form;
        form.clientName = QStringLiteral("К");
        form.brand = QStringLiteral("NOKIA");
        form.model = QStringLiteral("3310");
        form.serial = QStringLiteral("351234567890123");
        form.defectMore = QStringLiteral("не включва");
        form.promised = kDeskToday;
        form.visitId = 6;
        core::Answers yes;
        // catalogueQuestion gives the question save would ask for each new catalogue entry;
        // putting its confirm key in the answers lets save go through without stopping.
        for (const auto entry : {orders::CatalogueEntry::Brand, orders::CatalogueEntry::Model})
            yes.insert(reception.catalogueQuestion(form, entry)->confirm);
        const auto saved = reception.save(form, yes);
        QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error().text));
        // 101 follows the fixture's order 100, and visit 6's field1 now holds it as text.
        QCOMPARE(*saved, qint64(101));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from HomeVisit where id = 6 and field1 = '101'")),
                 qint64(1));
        // Once the visit is linked, a second order is refused both from the schedule and from a
        // repeated save of the same form, and no third order is written.
        QCOMPARE(s.schedule.newOrderFor(6).error().text, QStringLiteral("Заявката за посещение вече има поръчка!"));
        QVERIFY(!reception.save(form, yes).ok());
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka")), qint64(2));
    }

    void deletingAsksAndKeepsDoneVisits()
    {
        Schedule s;
        // A done visit is refused even with the delete question already answered.
        QCOMPARE(s.schedule.remove(4, {VisitSchedule::removeKey()}).error().text,
                 QStringLiteral("Не може да анулирате заявка, която вече е отчетена!"));
        // Without answers remove only asks: the error carries a caption and the confirm key that
        // answers it, and all six rows are still there.
        const auto asked = s.schedule.remove(2);
        QCOMPARE(asked.error().caption, QStringLiteral("Изтриване"));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from HomeVisit")), qint64(6));
        QVERIFY(s.schedule.remove(2, {asked.error().confirm}).ok());
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from HomeVisit where id = 2")), qint64(0));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka")), qint64(1)); // the order stays
    }
};

VEDRINA_TEST_MAIN(VisitScheduleTest)
#include "tst_visit_schedule.moc"
