/*
 * Drives the invoicing services through one chain of events on a migrated database. An invoice is
 * stored from two of three uninvoiced payments and then annulled, the third payment is removed,
 * and a bank account is saved. Each event goes to failEachStatement as a lambda that returns
 * whether it went. The row counts checked between events show what the successful run left behind.
 */
#include "EveryRow.h"
#include "StatementFaults.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "invoicing/Services.h"
#include "store/WorkstationSettings.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace testing;

// Each event of invoicing, made to fail at each of its statements in turn, leaves the
// database as it found it: no invoice or line stays, and the payments stay to be invoiced.
class InvoicingEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void invoicingPaymentsAndAnnulling()
    {
        MigratedDatabase t;
        store::Database &db = t.db();
        // The fixed clock supplies the invoice date through clock.today(), so the header does not
        // depend on the day the test runs.
        core::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
        QTemporaryDir dir;
        // Workstation settings are kept in an INI file inside a temporary directory, so the test
        // never touches the machine's own settings.
        QSettings settings{dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
        store::WorkstationSettings workstation{settings, QString()};
        invoicing::Invoices invoices(db, workstation, clock);
        invoicing::UninvoicedPayments payments(db);
        invoicing::BankAccounts banks(db);

        store::Query(db, QStringLiteral("insert into firms (Name, MOL) values ('Алфа', 'Иван')")).exec();
        const qint64 firm = scalar(db, QStringLiteral("select max(ID) from firms"));
        // Three equal payments are made for the one firm: the first two are invoiced, and the
        // third stays for the removal at the end.
        for (int i = 0; i < 3; ++i)
            store::Query(db, QStringLiteral("insert into payNoFact (idClient, data, opis, suma) "
                                            "values (:firm, '2026-12-10', 'Плащане по договор', 1200000)"))
                .bind(QStringLiteral(":firm"), firm)
                .exec();
        const auto chosen = payments.ofFirm(firm);
        invoicing::InvoiceHeader h;
        h.number = QStringLiteral("0000000001");
        h.date = h.receiptDate = clock.today();
        invoices.fillFromFirm(h, firm);
        h.place = QStringLiteral("Варна");
        const invoicing::InvoiceDraft draft =
            invoicing::UninvoicedPayments::lines({chosen[0], chosen[1]}, true, true, false);

        // Each run reassigns id, so annul gets the id from the final run, or 0 if that run did not
        // go.
        qint64 id = 0;
        failEachStatement(db, [&] {
            const auto stored = invoices.store(h, draft, {chosen[0].id, chosen[1].id});
            id = stored.ok() ? stored->id : 0;
            return stored.ok();
        });
        // There is one invoice line per chosen payment, and only the unchosen payment is still
        // waiting to be invoiced.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from opisFact")), qint64(2));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from payNoFact")), qint64(1));
        failEachStatement(db, [&] { return invoices.annul(id).ok(); });
        failEachStatement(db, [&] {
            return payments.remove(firm, {chosen[2].id}, {invoicing::UninvoicedPayments::kDelete}).ok();
        });
        failEachStatement(db, [&] {
            return banks.save({0, QStringLiteral("Банка"), QStringLiteral("12345678"), QStringLiteral("1234567890"), {}})
                .ok();
        });
    }
};

VEDRINA_TEST_MAIN(InvoicingEventsTest)

#include "tst_nothing_lost_invoicing.moc"
