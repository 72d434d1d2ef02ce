/*
 * Checks the activity log that store::Database writes for business events. entriesAfter and
 * lastEntry read only the rows added past a known id, and entry builds the pipe-joined row a test
 * expects. Each test therefore takes the highest id, runs an event, and compares only what came
 * after it. The first test runs its events from top to bottom, because their closures share locals
 * (n, other) that earlier events set. The others cover logins, a wipe that keeps earlier rows and
 * logs itself, and a payment failed at each statement leaving no entry.
 */
#include "ClosingDesk.h"
#include "StatementFaults.h"
#include "TestMain.h"
#include "admin/Archive.h"
#include "admin/Settings.h"
#include "admin/Wipe.h"
#include "desk/OrderActions.h"
#include "desk/OrderSearch.h"
#include "finance/Services.h"
#include "staff/ClerkRegister.h"
#include "staff/Login.h"
#include "staff/PasswordHash.h"
#include "staff/Payroll.h"
#include "store/Audit.h"
#include "store/Postings.h"

using namespace testing;
using store::AuditEvent;

namespace {

// The log's rows after `afterId`: "event|number|clerk id|clerk|workstation|day time|changes".
QStringList entriesAfter(store::Database &db, qint64 afterId)
{
    // Ordering by id lets callers treat last() as the newest row. The eight selected columns
    // collapse into seven fields because Data and Chas are joined into one "day time" field.
    Query q(db, QStringLiteral("select Event, Number, ClerkID, Clerk, Workstation, Data, Chas, Changes from audit "
                               "where id > :id order by id"));
    q.bind(QStringLiteral(":id"), afterId).exec();
    QStringList out;
    // Each field becomes text before the join: integers through QString::number, the day as ISO
    // and the time cut to hours and minutes. Seconds stored in the log therefore never reach a
    // comparison.
    while (q.next())
        out << QStringList{QString::number(q.integer(0)), QString::number(q.integer(1)), QString::number(q.integer(2)),
                           q.text(3), q.text(4),
                           q.date(5).toString(Qt::ISODate) + u' ' + q.time(6).toString(QStringLiteral("HH:mm")),
                           q.text(7)}
                   .join(u'|');
    return out;
}

// coalesce turns an empty log into 0, so entriesAfter(db, 0) then returns every row.
qint64 lastEntry(store::Database &db) { return scalar(db, QStringLiteral("select coalesce(max(id), 0) from audit")); }

// The workstation and the moment are fixed. An expected row matches only when the database's audit
// actor is ws-7 and the clock reads 10:00 on that day. Clerk id 1 and the name default to the
// actor set in the tests.
QString entry(AuditEvent event, qint64 number, const QString &changes, qint64 clerkId = 1,
              const QString &clerk = QStringLiteral("Администратор"))
{
    // The event is cast to int so it compares with the integer stored in the Event column.
    return QStringList{QString::number(int(event)), QString::number(number), QString::number(clerkId), clerk,
                       QStringLiteral("ws-7"), QStringLiteral("2026-12-13 10:00"), changes}
        .join(u'|');
}

} // namespace

class ActivityLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each business event adds exactly one row, naming who did it where, the order or
    // document, and the old and new values of what it changed.
    void eachEventWritesOneEntryWithWhatItChanged()
    {
        Closing s;
        store::Database &db = s.t.db();
        // Every expected row below names clerk 1, this name and ws-7, all taken from the actor set
        // here. The clock given with them supplies each entry's day and time.
        db.setAuditActor({1, QStringLiteral("Администратор"), QStringLiteral("ws-7"), &s.k.clock});
        finance::Services finance(db, s.k.clock, s.k.session);
        staff::Payroll payroll(db, s.k.clock, s.k.session);
        staff::ClerkRegister clerks(db, s.k.session);
        admin::Settings settings(db, s.settings, s.workstation);
        desk::OrderSearch search(db, s.k.clock);
        desk::OrderActions actions(db, s.k.clock, s.k.session);
        // The types are added before the loop. Any entry they write falls before the first event's
        // starting id and is never compared.
        const qint64 rent = finance.expenses.addType(QStringLiteral("Наем")).value();
        const qint64 service = finance.incomes.addType(QStringLiteral("Услуги")).value();
        // n is the order from the first event, reused by the report and the payment. other is a
        // second order, made only for the annulment.
        qint64 n = 0, other = 0;

        // expected is called only after run has succeeded, so it can read n, other or s.technician
        // as run left them.
        struct Event
        {
            const char *name;
            std::function<bool()> run;
            std::function<QString()> expected;
        };
        const QList<Event> events{
            {"reception", [&] { n = s.receive(WarrantyType::NonWarranty, QStringLiteral("Иван")); return n > 0; },
             [&] {
                 // Changes maps each changed field to a pair [old, new]. A field with no earlier
                 // value has null as its old value.
                 return entry(AuditEvent::Reception, n,
                              QStringLiteral(R"({"TypeWarr":[null,0],"client":[null,"Иван"],"device":[null,"NOKIA 3310"],)"
                                             R"("serial":[null,"351234567890123"]})"));
             }},
            {"report",
             [&] {
                 const SheetContext c = s.context(n);
                 // The steps are chained with &&, so the report is attempted only after the
                 // worksheet has opened and the work has been added.
                 return s.services.worksheet.open(c).ok() && s.services.worksheet.addWork(c, {s.display, {}, {}, {}}).ok()
                     && s.services.closing.report(s.reportOf(n), kYes).ok();
             },
             [&] {
                 return entry(AuditEvent::Report, n,
                              QStringLiteral(R"({"idClerk":[null,%1],"porState":[1,3],"ready":[false,true]})")
                                  .arg(s.technician));
             }},
            {"payment", [&] { return s.services.closing.pay(s.paymentOf(n, "2.50"), kYes).ok(); },
             [&] {
                 return entry(AuditEvent::Payment, n,
                              QStringLiteral(R"({"discount":[null,"2.50"],"kasa":[null,"47.50"],"payed":[false,true],)"
                                             R"("sumAll":["50.00","47.50"]})"));
             }},
            {"annulment",
             [&] {
                 // This second order is made, reported and paid without checking those results.
                 // Their entries fall before the annulment's, which is why the loop compares only
                 // added.last().
                 other = s.worked(WarrantyType::NonWarranty, QStringLiteral("Мария"), 0);
                 (void)s.services.closing.report(s.reportOf(other), kYes);
                 (void)s.services.closing.pay(s.paymentOf(other), kYes);
                 return actions.annul(*search.order(other), {desk::OrderActions::annulKey()}).ok();
             },
             [&] {
                 return entry(AuditEvent::Annulment, other,
                              QStringLiteral(R"({"porState":[3,9],"sumAll":["50.00","0.00"],"taksa":["10.00","0.00"]})"));
             }},
            {"cash entry",
             [&] {
                 return finance.cashBook.record({0, lv("12.3456"), store::Currency::Eur, QStringLiteral("куриер")},
                                                {QStringLiteral("record")})
                     .ok();
             },
             [&] {
                 // Events not tied to an order are expected with number 0 in the row.
                 return entry(AuditEvent::CashEntry, 0,
                              QStringLiteral(R"({"Notes":[null,"куриер"],"Suma":[null,"-12.3456"],"idVal":[null,3]})"));
             }},
            {"expense", [&] { return finance.expenses.record({rent, lv("300"), QStringLiteral("декември")}).ok(); },
             [&] {
                 return entry(AuditEvent::Expense, 0,
                              QStringLiteral(R"({"Suma":[null,"300.00"],"Type":[null,"Наем"],"notes":[null,"декември"]})"));
             }},
            {"income", [&] { return finance.incomes.record({service, lv("15"), QString()}).ok(); },
             [&] {
                 return entry(AuditEvent::Income, 0,
                              QStringLiteral(R"({"Suma":[null,"15.00"],"Type":[null,"Услуги"],"notes":[null,""]})"));
             }},
            {"salary advance",
             [&] { return payroll.enter(staff::PayrollMode::Advance, s.technician, lv("20"), QStringLiteral("аванс")).ok(); },
             [&] {
                 return entry(AuditEvent::Salary, 0,
                              QStringLiteral(R"({"advance":[null,"20.00"],"idClerk":[null,%1]})").arg(s.technician));
             }},
            {"clerk change",
             [&] {
                 // value() requires the clerk to load. Changing pay and password should produce
                 // one entry listing just those two fields.
                 auto form = clerks.load(s.technician).value();
                 form.pay = lv("700");
                 form.password = QStringLiteral("тайна");
                 return clerks.save(form).ok();
             },
             [&] {
                 // The number field holds the clerk's id. The password shows only as "***", with
                 // null as its old value.
                 return entry(AuditEvent::ClerkChange, s.technician,
                              QStringLiteral(R"({"Password":[null,"***"],"Pay":["0.00","700.00"]})"));
             }},
            {"settings change",
             [&] {
                 auto form = settings.load();
                 form.fee = lv("12");
                 form.currency = 1;
                 return settings.save(form).ok();
             },
             [&] {
                 return entry(AuditEvent::SettingsChange, 0,
                              QStringLiteral(R"({"Currency":[0,1],"Taksa":["10.00","12.00"]})"));
             }},
            {"a setting added on the maintenance panel",
             [&] {
                 // saveRow's result is not checked, so run always reports success. The entry that
                 // follows is the only evidence that the row was saved.
                 s.settings.saveRow({0, QStringLiteral("Проба"), QStringLiteral("текст"), lv("1.5"), 5, {}});
                 return true;
             },
             [&] {
                 return entry(AuditEvent::SettingsChange, 0, QStringLiteral(R"({"Проба":[null,["текст","1.50",5,""]]})"));
             }},
        };
        for (const Event &event : events) {
            // Taken separately for each event, so that entries from earlier events are never
            // compared.
            const qint64 before = lastEntry(db);
            QVERIFY2(event.run(), event.name);
            // Setting up an event may run others before it: only the event's own entry counts.
            const QStringList added = entriesAfter(db, before);
            // Checked before last(), so an event that writes nothing fails here by name instead of
            // reading an empty list.
            QVERIFY2(!added.isEmpty(), event.name);
            QCOMPARE(added.last(), event.expected());
        }
        // The password typed never reaches the log, nor its hash.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from audit where Changes like '%тайна%' "
                                           "or Changes like '%argon%'")),
                 qint64(0));
    }

    // A login names the clerk who came in; a failed one the name tried, never the password.
    void loginsAndFailedLogins()
    {
        // A bare database with no audit actor set: the entries take their workstation, ws-2, from
        // the Login itself.
        MigratedDatabase t;
        store::Database &db = t.db();
        Query(db, QStringLiteral("insert into clerks (Name, Nick, Password, Active, worker, Nivo, preferences) "
                                 "values ('Иван Петров', 'ivan', :hash, :yes, 0, 2, '')"))
            .bind(QStringLiteral(":hash"), staff::PasswordHash::hash(QStringLiteral("парола")))
            .bind(QStringLiteral(":yes"), true)
            .exec();
        const qint64 ivan = scalar(db, QStringLiteral("select max(id) from clerks"));
        staff::Login login(db, QStringLiteral("ws-2"));
        // The wrong password goes first, so the log reads: event 16 with clerk id 0 and the nick
        // that was tried, then event 15 with the clerk's id, full name and empty changes.
        QVERIFY(!login.authenticate(QStringLiteral("ivan"), QStringLiteral("грешна")));
        QVERIFY(login.authenticate(QStringLiteral("ivan"), QStringLiteral("парола")));
        // The whole log is read. A fresh database should hold only the two login rows.
        Query q(db, QStringLiteral("select Event, ClerkID, Clerk, Workstation, Changes from audit order by id"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << QStringList{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)}.join(u'|');
        QCOMPARE(rows, (QStringList{QStringLiteral(R"(16|0|ivan|ws-2|{"Nick":[null,"ivan"]})"),
                                    QStringLiteral("15|%1|Иван Петров|ws-2|{}").arg(ivan)}));
    }

    // Wiping every group of data leaves the log, and logs the wipe; the archive made first
    // is logged too.
    void wipingKeepsTheLog()
    {
        Closing s;
        store::Database &db = s.t.db();
        db.setAuditActor({1, QStringLiteral("Администратор"), QStringLiteral("ws-7"), &s.k.clock});
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        // Taken after the report, so the order's own entries count among the rows that must
        // survive the wipe.
        const qint64 before = lastEntry(db);
        QVERIFY(before > 0);
        // Archive is given this templates folder, so the folder has to exist first.
        QVERIFY(QDir().mkpath(s.folder.filePath(QStringLiteral("templates"))));
        admin::Archive archive(db, s.workstation, s.folder.filePath(QStringLiteral("templates")), s.folder.path());
        admin::WipeChoice choice;
        choice.tickAll(true);
        const QString archivePath = s.folder.filePath(QStringLiteral("before.srz"));
        QVERIFY(admin::Wipe(db, archive).run(choice, archivePath).ok());
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from porychka")), qint64(0));
        // Ids up to before must all still be there. For example, if before is 7, seven rows with
        // id ≤ 7 must remain. The id is pasted into the text with replace rather than bound.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from audit where id <= :id").replace(QStringLiteral(":id"), QString::number(before))),
                 before);
        const QStringList added = entriesAfter(db, before);
        // Exactly two new rows, in this order: the archive, naming its file, then the wipe, naming
        // "Каса" among what it cleared.
        QCOMPARE(added.size(), 2);
        QVERIFY(added[0].startsWith(QString::number(int(AuditEvent::Archive)) + u'|'));
        QVERIFY(added[0].contains(QStringLiteral("before.srz")));
        QVERIFY(added[1].startsWith(QString::number(int(AuditEvent::Wipe)) + u'|'));
        QVERIFY(added[1].contains(QStringLiteral("Каса")));
    }

    // An event failed at any of its statements, before or after its entry, leaves neither
    // the entry nor any of its rows.
    void aFailedEventLeavesNoEntry()
    {
        Closing s;
        store::Database &db = s.t.db();
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        const qint64 before = lastEntry(db);
        // The snapshot compared across runs combines the log rows after before with the row counts
        // of kasa and pech. A failed run that leaves an entry or a row therefore shows up as a
        // difference.
        const auto state = [&] {
            return entriesAfter(db, before) + QStringList{QString::number(scalar(db, QStringLiteral("select count(*) from kasa"))),
                                                          QString::number(scalar(db, QStringLiteral("select count(*) from pech")))};
        };
        const EachStatementFailed found =
            failEachStatementInTurn(db, state, [&] { return s.services.closing.pay(s.paymentOf(n, "1"), kYes).ok(); });
        // An empty fault means every failed run left the snapshot unchanged. statements > 3 makes
        // sure the payment was failed at more than three separate points.
        QVERIFY2(found.fault.isEmpty(), qPrintable(found.fault));
        QVERIFY(found.statements > 3);
        // After all the runs, exactly one payment entry is left after before.
        QCOMPARE(entriesAfter(db, before).size(), 1);
    }
};

VEDRINA_TEST_MAIN(ActivityLogTest)

#include "tst_activity_log.moc"
