#include "ClosingDesk.h"
#include "EveryRow.h"
#include "StatementFaults.h"
#include "TestMain.h"
#include "admin/Archive.h"
#include "admin/Restore.h"
#include "admin/Wipe.h"
#include "desk/OrderActions.h"
#include "desk/OrderSearch.h"
#include "desk/OutsideRepairs.h"
#include "desk/QuickServices.h"
#include "desk/WarrantySettlements.h"
#include "finance/Services.h"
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

        // The device comes back repaired, and the workshop is paid from the cash box.
        desk::OutsideRepairs repairs(db, s.k.clock, s.k.session);
        const qint64 sending = scalar(db, QStringLiteral("select max(id) from externals"));
        tally(failEachStatement(db, [&] {
            return succeeded(repairs.recordReturn({sending, true, s.k.clock.today(), lv("12"), store::Currency::Leva}));
        }));
        tally(failEachStatement(db, [&] {
            return succeeded(repairs.pay({sending, lv("12"), store::Currency::Leva}, std::nullopt));
        }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from kasa")), qint64(1));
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

    // A client who left an e-mail address: the message is written with the event, and a
    // failure anywhere leaves neither.
    void theClientsMessagesGoWithTheirEvents()
    {
        Closing s;
        store::Database &db = s.t.db();
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        Query(db, QStringLiteral("update porychka set ClientEmail = 'ivan@example.com' where idPor = :n"))
            .bind(QStringLiteral(":n"), n)
            .exec();
        tally(failEachStatement(db, [&] { return succeeded(s.services.closing.report(s.reportOf(n), kYes)); }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from outbox")), qint64(1));
        tally(failEachStatement(db, [&] { return succeeded(s.services.closing.pay(s.paymentOf(n), kYes)); }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from outbox")), qint64(2));
    }

    void aWarrantySettlement()
    {
        Closing s;
        store::Database &db = s.t.db();
        const qint64 n = s.worked(WarrantyType::Guarantor, QStringLiteral("Иван"), 2);
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        QVERIFY(s.services.closing.pay(s.paymentOf(n), kYes).ok());
        // Less labour than claimed: the technician's share is corrected as well.
        desk::WarrantySettlements settlements(db, s.k.clock, s.k.session);
        const qint64 claim = scalar(db, QStringLiteral("select max(id) from otchet_warranties"));
        tally(failEachStatement(db, [&] {
            return succeeded(settlements.settle({claim, lv("30"), lv("20")}, {desk::WarrantySettlements::otherTotalKey()}));
        }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from otchet_warranties where ready = true")), qint64(1));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from paymClerks")), qint64(2));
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

    // Payments on the accounts of a supplier and of a client, and an expense: each with its
    // cash row.
    void theCashBoxAndTheAccounts()
    {
        MigratedDatabase t;
        store::Database &db = t.db();
        core::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        const staff::Session session{.clerkId = 1, .clerkName = QStringLiteral("Administrator"),
                                     .rights = QString(42, u'1')};
        finance::Services finance(db, clock, session);
        store::Query(db, QStringLiteral("insert into delivers (Name) values ('Доставчик')")).exec();
        store::Query(db, QStringLiteral("insert into firms (Name) values ('Клиент ЕООД')")).exec();
        const qint64 supplier = scalar(db, QStringLiteral("select max(id) from delivers"));
        const qint64 firm = scalar(db, QStringLiteral("select max(ID) from firms"));
        const core::Answers yes{QStringLiteral("record")};
        tally(failEachStatement(db, [&] {
            return succeeded(finance.suppliers.record({supplier, 0, lv("12.50"), store::Currency::Usd, QStringLiteral("ф. 7")}, yes));
        }));
        tally(failEachStatement(db, [&] {
            return succeeded(finance.clients.record({firm, 0, lv("30"), store::Currency::Leva, QStringLiteral("ф. 8")}, yes));
        }));
        const qint64 rent = finance.expenses.addType(QStringLiteral("Наем")).value();
        tally(failEachStatement(db, [&] { return succeeded(finance.expenses.record({rent, lv("300"), QStringLiteral("декември")})); }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from kasa")), qint64(3));
    }

    // A sale of quick services: its cash, its income (with the type it creates), the
    // technician's share and a log row per line.
    void aQuickServiceSale()
    {
        MigratedDatabase t;
        store::Database &db = t.db();
        core::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        const staff::Session session{.clerkId = 1, .clerkName = QStringLiteral("Administrator"),
                                     .rights = QString(42, u'1')};
        desk::QuickServices quick(db, clock, session);
        const desk::QuickSale sale{{{1, QString(), QStringLiteral("Смяна стъкло"), lv("10"), lv("4")},
                                    {1, QString(), QStringLiteral("Ъпдейт"), lv("15"), lv("0")}},
                                   lv("25")};
        tally(failEachStatement(db, [&] { return succeeded(quick.record(sale)); }));
        for (const char *table : {"kasa", "typepr", "prihodi", "paymClerks"})
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), qint64(1));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from spr_shorts")), qint64(2));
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

    // A restore replaces the database from an archive on a connection of its own: it is
    // stopped at each of its steps in turn (on a server half-way through its tables), and the
    // database stays as it was until it runs whole.
    void restoringStoppedAtEachStep()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        const QString templates = s.folder.filePath(QStringLiteral("templates"));
        QVERIFY(QDir().mkpath(templates));
        const QString archivePath = s.folder.filePath(QStringLiteral("a.srz"));
        QVERIFY(admin::Archive(s.t.db(), s.workstation, templates, s.folder.path()).write(archivePath).ok());
        QVERIFY(s.services.closing.pay(s.paymentOf(n), kYes).ok()); // after the archive: the restore takes it away
        const QStringList before = everyRow(s.t.db());
        const store::Location where = s.t->location();
        const QString folder = where.engine == store::Engine::SQLite ? QFileInfo(where.filePath).absolutePath() : QString();
        admin::Restore restore(folder, templates);
        int steps = 0;
        // A server's database is refilled table by table in one transaction, each refill
        // taking a while: it is stopped half-way through its tables (reading the archive
        // is the same for both engines).
        const QList<int> stops = where.engine == store::Engine::SQLite ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                                                        : QList<int>{30};
        for (int stop : stops + QList<int>{500}) {
            s.t.disconnect();
            int heard = 0, ends = 0;
            bool stopped = false;
            try {
                const auto restored = restore.run(archivePath, where, [&](const QString &name, int percent) {
                    // The end of reading the archive and the end of the whole restore are
                    // told alike; the latter comes when there is nothing left to stop.
                    if (name.isEmpty() && percent == 100 && ++ends == 2)
                        return;
                    if (++heard == stop)
                        throw std::runtime_error("stopped");
                });
                QVERIFY(restored.ok() == (heard < stop));
            } catch (const std::runtime_error &) {
                stopped = true;
            }
            s.t.reconnect();
            if (!stopped) {
                steps = heard;
                break;
            }
            QVERIFY2(stop < 500, "the restore never ran whole");
            QCOMPARE(everyRow(s.t.db()), before);
        }
        QVERIFY(where.engine != store::Engine::SQLite || steps < stops.size()); // each of its steps was stopped
        QVERIFY(everyRow(s.t.db()) != before);
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka where payed = true")), qint64(0));
        qInfo("a restore of %d steps, stopped at each", steps);
    }

    void cleanupTestCase()
    {
        qInfo("%d events, %d statements failed one at a time, nothing left behind", g_events, g_failed);
    }
};

VEDRINA_TEST_MAIN(RepairCycleTest, StaffAndAdministrationTest)

#include "tst_nothing_lost.moc"
