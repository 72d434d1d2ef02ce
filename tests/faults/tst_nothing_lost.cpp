#include "ClosingDesk.h"
#include "EveryRow.h"
#include "StatementFaults.h"
#include "TestMain.h"
#include "admin/Archive.h"
#include "admin/Wipe.h"
#include "desk/OrderActions.h"
#include "desk/OrderSearch.h"
#include "staff/Payroll.h"

using namespace testing;

namespace {

template<typename T>
bool succeeded(const core::Result<T> &result)
{
    return result.ok();
}

// How many statements were failed one by one, across the events of this program.
int g_failed = 0;
int g_events = 0;

void tally(int statements)
{
    g_failed += statements;
    ++g_events;
}

} // namespace

// Each business event of the repair cycle, made to fail at each of its statements in
// turn, leaves the database as it found it.
class RepairCycleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void receptionAndSendingOut()
    {
        Closing s;
        store::Database &db = s.t.db();
        ReceptionForm form;
        form.clientName = QStringLiteral("Иван");
        form.brand = QStringLiteral("SAMSUNG");
        form.model = QStringLiteral("A50");
        form.article = QStringLiteral("Таблет");
        form.serial = QStringLiteral("351234567890123");
        form.defectMore = QStringLiteral("не включва");
        form.technicianId = s.technician;
        form.promised = s.k.clock.today();
        form.lookUpByImei = true;
        // The new article, brand and model are confirmed first: the event then writes
        // them with the order.
        core::Answers answers;
        for (orders::CatalogueEntry entry : {orders::CatalogueEntry::Article, orders::CatalogueEntry::Brand,
                                             orders::CatalogueEntry::Model})
            if (const auto question = s.services.reception.catalogueQuestion(form, entry))
                answers.insert(question->confirm);
        QCOMPARE(answers.size(), 3);
        qint64 number = 0;
        tally(failEachStatement(db, [&] {
            const auto saved = s.services.reception.save(form, answers);
            number = saved.ok() ? *saved : 0;
            return saved.ok();
        }));
        QVERIFY(number > 0);
        tally(failEachStatement(db, [&] {
            return succeeded(s.services.sendOut.send(number, QStringLiteral("Сервиз „Юг“"), QStringLiteral("Пловдив")));
        }));
        QCOMPARE(scalar(db, QStringLiteral("select porState from porychka")), qint64(5));
    }

    void partsReportPaymentAndAnnulment()
    {
        Closing s;
        store::Database &db = s.t.db();
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        QVERIFY(s.services.worksheet.open(c).ok());
        QVERIFY(s.services.worksheet.addWork(c, {s.display, {}, {}, {}}).ok());
        qint64 line = 0;
        tally(failEachStatement(db, [&] {
            const auto sheet = s.services.worksheet.issuePart(c, s.screw, 2);
            if (sheet.ok())
                line = sheet->parts.last().id;
            return sheet.ok();
        }));
        tally(failEachStatement(db, [&] { return succeeded(s.services.worksheet.issuePart(c, s.board, 1, QStringLiteral("B-1"))); }));
        tally(failEachStatement(db, [&] { return succeeded(s.services.worksheet.returnPart(c, line)); }));
        QCOMPARE(s.serials(), (Rows{QStringLiteral("%1|B-2").arg(s.board)}));
        tally(failEachStatement(db, [&] { return succeeded(s.services.closing.report(s.reportOf(n), kYes)); }));
        // A discount adds its expense to the payment's rows.
        tally(failEachStatement(db, [&] { return succeeded(s.services.closing.pay(s.paymentOf(n, "5"), kYes)); }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from porychka where payed = true")), qint64(1));

        // An order of the guarantor's, paid on the firm's account, and annulled.
        const qint64 other = s.worked(WarrantyType::NonWarranty, QStringLiteral("Фирма ООД"), 0);
        QVERIFY(s.services.closing.report(s.reportOf(other), kYes).ok());
        QVERIFY(s.services.closing.pay(s.paymentOf(other, "0", true), kYes).ok());
        desk::OrderSearch search(db, s.k.clock);
        desk::OrderActions actions(db, s.k.clock, s.k.session);
        const desk::FoundOrder shown = *search.order(other);
        tally(failEachStatement(db, [&] { return succeeded(actions.annul(shown, {desk::OrderActions::annulKey()})); }));
        QCOMPARE(scalar(db, QStringLiteral("select porState from porychka where idPor = %1").arg(other)),
                 qint64(orders::OrderState::Annulled));
    }
};

// The staff's money and the administrator's wiping, failed the same way.
class StaffAndAdministrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anAdvanceAndASalary()
    {
        MigratedDatabase t;
        store::Database &db = t.db();
        core::FixedClock clock(QDateTime(QDate(2027, 1, 4), QTime(9, 30)));
        const staff::Session session{.clerkId = 1, .clerkName = QStringLiteral("Administrator"),
                                     .rights = QString(42, u'1'), .firstUseMonth = 3, .firstUseYear = 2025};
        store::Query(db, QStringLiteral("insert into clerks (Name, Pay, Active, worker, Nivo, preferences) "
                                        "values ('Иван', :pay, :yes, 0, 2, '')"))
            .bind(QStringLiteral(":pay"), lv("600"))
            .bind(QStringLiteral(":yes"), true)
            .exec();
        const qint64 ivan = scalar(db, QStringLiteral("select max(id) from clerks"));
        store::Query(db, QStringLiteral("insert into paymClerks (idClerk, data, mesec, godina, suma, payed, notes) "
                                        "values (:c, :d, 12, 2026, :s, :no, 'От поръчка')"))
            .bind(QStringLiteral(":c"), ivan)
            .bind(QStringLiteral(":d"), QDate(2026, 12, 10))
            .bind(QStringLiteral(":s"), lv("120.40"))
            .bind(QStringLiteral(":no"), false)
            .exec();
        staff::Payroll payroll(db, clock, session);
        tally(failEachStatement(db, [&] {
            return succeeded(payroll.enter(staff::PayrollMode::Advance, ivan, lv("10"), QStringLiteral("аванс")));
        }));
        tally(failEachStatement(db, [&] { return succeeded(payroll.pay(ivan, {2026, 12}, {QStringLiteral("pay")})); }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zaplati")), qint64(1));
    }

    void wipingEveryGroup()
    {
        Closing s;
        store::Database &db = s.t.db();
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        QVERIFY(s.services.closing.pay(s.paymentOf(n), kYes).ok());
        admin::Archive archive(db, s.workstation, s.folder.filePath(QStringLiteral("templates")), s.folder.path());
        admin::WipeChoice choice;
        choice.tickAll(true);
        tally(failEachStatement(db, [&] { return succeeded(admin::Wipe(db, archive).run(choice, std::nullopt)); }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from porychka")), qint64(0));
    }

    void cleanupTestCase()
    {
        qInfo("%d events, %d statements failed one at a time, nothing left behind", g_events, g_failed);
    }
};

VEDRINA_TEST_MAIN(RepairCycleTest, StaffAndAdministrationTest)

#include "tst_nothing_lost.moc"
