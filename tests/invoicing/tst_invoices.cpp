/*
 * Database tests of invoicing::Invoices, UninvoicedPayments and BankAccounts on a migrated
 * database. Fixture gives each test a fixed clock, a workstation settings file in a temporary
 * folder and the services over one connection, plus helpers that seed firms and payments and dump
 * FactData and opisFact rows as '|'-joined text for exact comparison. Tests go through
 * checkHeader, store, period, annul and the document builders; one runs four connections at once
 * on PostgreSQL to check numbering.
 */
#include "TestMain.h"
#include "core/Clock.h"
#include "invoicing/Services.h"
#include "store/Query.h"
#include "store/WorkstationSettings.h"

#include <QAtomicInt>
#include <QSettings>
#include <QTemporaryDir>

using core::Money;
using invoicing::InvoiceDraft;
using invoicing::InvoiceHeader;
using invoicing::InvoiceMode;
using testing::scalar;

namespace {

// The fixed clock's day; stored and annulled invoices take their dates from it.
const QDate kToday(2026, 12, 13);

Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Members are built in declaration order, which is dependency order: the ini file lives in dir,
// workstation reads settings, and the services use the database, workstation and clock.
struct Fixture
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{settings, QString()};
    invoicing::Invoices invoices{t.db(), workstation, clock};
    invoicing::UninvoicedPayments payments{t.db()};

    // Inserts a firm with fixed details and takes max(ID) as its id, which holds as long as ids
    // grow; an empty contact is used to test the receiver fallback.
    qint64 firm(const QString &name, const QString &contact = QStringLiteral("Петя Иванова"))
    {
        store::Query q(t.db(), QStringLiteral("insert into firms (Name, BStat, DN, Adres, MOL, Contact) "
                                              "values (:name, '123456789', '1234567890', 'София, ул. \"Шипка\" 5', "
                                              "'Иван Петров', :contact)"));
        q.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":contact"), contact).exec();
        return scalar(t.db(), QStringLiteral("select max(ID) from firms"));
    }

    // Records an uninvoiced payment two days before kToday and returns its id the same way.
    qint64 payment(qint64 firmId, const char *sum, const QString &what)
    {
        store::Query q(t.db(), QStringLiteral("insert into payNoFact (idClient, data, opis, suma) "
                                              "values (:firm, :day, :what, :sum)"));
        q.bind(QStringLiteral(":firm"), firmId).bind(QStringLiteral(":day"), kToday.addDays(-2))
            .bind(QStringLiteral(":what"), what).bind(QStringLiteral(":sum"), m(sum)).exec();
        return scalar(t.db(), QStringLiteral("select max(id) from payNoFact"));
    }

    // Starts from freshHeader, which proposes the next number and takes the given compiler name,
    // then fills every required field; a given number replaces the proposed one.
    InvoiceHeader header(const QString &number = {})
    {
        InvoiceHeader h = invoices.freshHeader(QStringLiteral("Мария"));
        if (!number.isEmpty())
            h.number = number;
        h.clientName = QStringLiteral("„Алфа“ ООД");
        h.taxNumber = QStringLiteral("1234567890");
        h.registrationNumber = QStringLiteral("123456789");
        h.address = QStringLiteral("Варна");
        h.mol = QStringLiteral("Иван Петров");
        h.receiver = QStringLiteral("Петя Иванова");
        h.responsibleReceiver = QStringLiteral("Петя Иванова");
        h.place = QStringLiteral("Варна");
        return h;
    }

    // Two lines at 60 less a 12 discount make 108, with 8 in cash and so 100 by bank. qVerify is
    // called directly because QVERIFY returns from the function, which cannot compile in one that
    // returns a draft.
    static InvoiceDraft draft(bool vat = true)
    {
        InvoiceDraft d(vat, true, true);
        QTest::qVerify(d.addLine({QStringLiteral("Смяна на дисплей"), QStringLiteral("бр."), QStringLiteral("2"),
                                  m("60")}).ok(), "line", "", __FILE__, __LINE__);
        QTest::qVerify(d.addDiscount({QStringLiteral("Отстъпка "), m("12")}).ok(), "discount", "", __FILE__, __LINE__);
        d.setCashPart(m("8"));
        return d;
    }

    // Dumps the header columns of every invoice in number order, writing ∅ for NULL so an absent
    // value differs from an empty one.
    QStringList invoiceRows()
    {
        QStringList out;
        store::Query q(t.db(), QStringLiteral("select FactNo, ClientName, ClientAdres, ClientMOL, ClientNDR, ClientBul, "
                                              "data, EndSum, sumBank, sumBroy, Deleted, DDS, Lice, Receiver, "
                                              "OtgClient, OtgIzdal, Place, DatePol, Systavil, Banka, Smetka "
                                              "from FactData order by FactNo"));
        q.exec();
        while (q.next()) {
            QStringList cells;
            // 21 must match the number of selected columns.
            for (int i = 0; i < 21; ++i)
                cells << (q.isNull(i) ? QStringLiteral("∅") : q.value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }

    // Lines in insertion order: number, description, quantity as a Rate, price as Money, unit.
    QStringList lineRows()
    {
        QStringList out;
        store::Query q(t.db(), QStringLiteral("select FactNo, Stooka, Amnt, EUPrice, Merka from opisFact order by id"));
        q.exec();
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.text(0), q.text(1), q.rate(2).toString(),
                                                        q.money(3).toString(), q.text(4));
        return out;
    }
};

} // namespace

class InvoicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No number is proposed until one is typed; 1500 is padded to ten digits and checking saves
    // the place on the workstation. Amounts are stored in ten-thousandths, so EndSum 1080000 is
    // 108; line prices lose VAT, 60/1.2 = 50 and −12/1.2 = −10. The series then proposes 1501,
    // while 1500 again or eleven digits is refused.
    void theFirstNumberIsTypedThenTheSeriesRuns()
    {
        Fixture f;
        QVERIFY(!f.invoices.nextNumber());
        InvoiceHeader h = f.header(QStringLiteral("1500"));
        h.bank = true;
        h.bankName = QStringLiteral("Банка");
        h.bankAccount = QStringLiteral("1234567890");
        const auto checked = f.invoices.checkHeader(h, InvoiceMode::New);
        QVERIFY(checked.ok());
        QCOMPARE(checked->number, QStringLiteral("0000001500"));
        QCOMPARE(f.workstation.factPlace(), QStringLiteral("Варна"));
        const auto stored = f.invoices.store(*checked, Fixture::draft());
        QVERIFY(stored.ok());
        QCOMPARE(stored->number, QStringLiteral("0000001500"));
        QVERIFY(!stored->renumbered);
        // One header and its lines in order, the discount last at its price without VAT.
        QCOMPARE(f.invoiceRows(), QStringList{QStringLiteral(
            "0000001500|„Алфа“ ООД|Варна|Иван Петров|1234567890|123456789|2026-12-13|1080000|1000000|80000|∅|1|0|"
            "Петя Иванова|Петя Иванова||Варна|2026-12-13|Мария|Банка|1234567890")});
        QCOMPARE(f.lineRows(), (QStringList{QStringLiteral("0000001500|Смяна на дисплей|2|50.00|бр."),
                                            QStringLiteral("0000001500|Отстъпка |1|-10.00|")}));
        // Invoicing moves no money.
        for (const char *table : {"kasa", "payments", "payClient"})
            QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), qint64(0));
        QCOMPARE(f.invoices.nextNumber().value(), QStringLiteral("0000001501"));
        QCOMPARE(f.invoices.checkHeader(f.header(QStringLiteral("1500")), InvoiceMode::New).error().text,
                 QStringLiteral("Вече съществува фактура с такъв номер!"));
        QCOMPARE(f.invoices.checkHeader(f.header(QStringLiteral("12345678901")), InvoiceMode::New).error().field,
                 QStringLiteral("number"));
    }

    // The header is shown with number 10, another store takes 10, and storing the shown header
    // then gets 11 with renumbered set rather than failing.
    void aNumberTakenMeanwhileStoresTheNextAndSaysSo()
    {
        Fixture f;
        QVERIFY(f.invoices.store(f.header(QStringLiteral("0000000009")), Fixture::draft()).ok());
        const InvoiceHeader shown = f.header();
        QCOMPARE(shown.number, QStringLiteral("0000000010"));
        QVERIFY(f.invoices.store(f.header(), Fixture::draft()).ok());
        const auto second = f.invoices.store(shown, Fixture::draft());
        QCOMPARE(second->number, QStringLiteral("0000000011"));
        QVERIFY(second->renumbered);
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from FactData")), qint64(3));
    }

    // One row per required header field.
    void theHeaderChecks_data()
    {
        QTest::addColumn<QString>("emptied");
        for (const char *field : {"clientName", "taxNumber", "registrationNumber", "address", "mol", "receiver",
                                  "number", "place", "responsibleReceiver"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }

    // Blanking any single field with spaces gives the incomplete-data error naming that field;
    // once it is refilled, turning cash off leaves no payment way chosen.
    void theHeaderChecks()
    {
        QFETCH(QString, emptied);
        Fixture f;
        InvoiceHeader h = f.header(QStringLiteral("1"));
        // Maps row names to header members so one test body can blank each in turn.
        QHash<QString, QString *> fields{{QStringLiteral("clientName"), &h.clientName},
                                         {QStringLiteral("taxNumber"), &h.taxNumber},
                                         {QStringLiteral("registrationNumber"), &h.registrationNumber},
                                         {QStringLiteral("address"), &h.address},
                                         {QStringLiteral("mol"), &h.mol},
                                         {QStringLiteral("receiver"), &h.receiver},
                                         {QStringLiteral("number"), &h.number},
                                         {QStringLiteral("place"), &h.place},
                                         {QStringLiteral("responsibleReceiver"), &h.responsibleReceiver}};
        *fields.value(emptied) = QStringLiteral("  ");
        const auto refused = f.invoices.checkHeader(h, InvoiceMode::New);
        QCOMPARE(refused.error().text, QStringLiteral("Непълно въведени данни!"));
        QCOMPARE(refused.error().field, emptied);
        *fields.value(emptied) = QStringLiteral("5");
        h.cash = false;
        QCOMPARE(f.invoices.checkHeader(h, InvoiceMode::New).error().text, QStringLiteral("Изберете начин на плащане!"));
    }

    // Confirming without the key asks first. Payments of 120 and 60 become lines at 100 and 50,
    // their prices without VAT; a store that includes another firm's payment writes nothing at
    // all, while the right pair stores a 180 invoice and removes exactly those two payments.
    void invoicedPaymentsGoWithTheInvoiceOrNothingIsStored()
    {
        Fixture f;
        const qint64 alfa = f.firm(QStringLiteral("Алфа")), beta = f.firm(QStringLiteral("Бета"), QString());
        const qint64 a = f.payment(alfa, "120", QStringLiteral("Плащане по договор №7 - за 11.2026"));
        const qint64 b = f.payment(alfa, "60", QStringLiteral("Ремонт - сервизна поръчка № 15"));
        const qint64 other = f.payment(beta, "30", QStringLiteral("Ремонт"));
        QCOMPARE(f.payments.confirmInvoicing({b, a}, {}).error().confirm, invoicing::UninvoicedPayments::kInvoice);
        InvoiceHeader h = f.header(QStringLiteral("1"));
        f.invoices.fillFromFirm(h, alfa);
        QCOMPARE(h.clientName, QStringLiteral("Алфа"));
        QCOMPARE(h.address, QStringLiteral("София, ул. \"Шипка\" 5"));
        QCOMPARE(h.receiver, QStringLiteral("Петя Иванова"));
        const QList<invoicing::UninvoicedPayment> listed = f.payments.ofFirm(alfa);
        QCOMPARE(listed.size(), 2);
        // Lines follow the order of the list given, b before a, as the stored lines show.
        const InvoiceDraft draft = invoicing::UninvoicedPayments::lines({listed[1], listed[0]}, true, true, false);
        // Another firm's payment is not this invoice's: nothing is stored.
        QVERIFY(!f.invoices.store(h, draft, {b, other}).ok());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from FactData")), qint64(0));
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from opisFact")), qint64(0));
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from payNoFact")), qint64(3));
        QVERIFY(f.invoices.store(h, draft, {b, a}).ok());
        QCOMPARE(f.lineRows(), (QStringList{QStringLiteral("0000000001|Ремонт - сервизна поръчка № 15|1|50.00|бр."),
                                            QStringLiteral("0000000001|Плащане по договор №7 - за 11.2026|1|100.00|бр.")}));
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select EndSum from FactData")), m("180").units());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from payNoFact")), qint64(1));
        QVERIFY(f.payments.ofFirm(alfa).isEmpty());
        // The firm without a contact: its responsible person receives.
        InvoiceHeader other_ = f.header();
        f.invoices.fillFromFirm(other_, beta);
        QCOMPARE(other_.receiver, QStringLiteral("Иван Петров"));
        // Deleting asks, then deletes the chosen ones only.
        QVERIFY(!f.payments.remove(beta, {other}, {}).ok());
        QVERIFY(f.payments.remove(beta, {other}, {invoicing::UninvoicedPayments::kDelete}).ok());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from payNoFact")), qint64(0));
    }

    // Stored 25 and 26 days back; period lists the older-release row, the 26-day one and the
    // 25-day one in that order. The old row has no VAT flag yet still yields net 100 of 120 and
    // cash 100 from 120 less 20 by bank. Only the 25-day invoice can be annulled, once; its total
    // stays and it can no longer be printed.
    void theRegisterAndAnnulment()
    {
        Fixture f;
        const auto stored = [&](int daysAgo, bool vat) {
            InvoiceHeader h = f.header(QStringLiteral("100"));
            h.date = kToday.addDays(-daysAgo);
            return f.invoices.store(h, Fixture::draft(vat)).value().id;
        };
        const qint64 recent = stored(25, true), old = stored(26, false);
        // An invoice of an older release: no VAT flag, no cash part.
        store::Query(f.t.db(), QStringLiteral("insert into FactData (FactNo, ClientName, data, EndSum, sumBank) "
                                              "values ('0000000050', 'Стара', '2020-01-05', 1200000, 200000)"))
            .exec();
        const auto all = f.invoices.period({}, {});
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].number, QStringLiteral("0000000050"));
        QCOMPARE(all[0].net.value(), m("100"));
        QCOMPARE(all[0].cashPart, m("100"));
        QCOMPARE(all[1].id, old);
        QVERIFY(!all[1].net); // issued without VAT
        QCOMPARE(all[2].net.value(), m("90"));
        QCOMPARE(all[2].vat.value(), m("18"));
        QCOMPARE(all[2].lines.size(), 2);
        QCOMPARE(all[2].lines[0].sum, m("100"));
        QCOMPARE(f.invoices.period(kToday.addDays(-25), kToday).size(), 1);
        QVERIFY(f.invoices.canAnnul(all[2]));
        QVERIFY(!f.invoices.canAnnul(all[1]));
        QVERIFY(!f.invoices.annul(old).ok());
        QVERIFY(f.invoices.annul(recent).ok());
        QVERIFY(!f.invoices.annul(recent).ok()); // once
        const auto after = f.invoices.period({}, {});
        QCOMPARE(after[2].annulled, QStringLiteral("Анулирана на 13.12.2026"));
        QCOMPARE(after[2].total, all[2].total);
        QCOMPARE(f.invoices.storedDocument(recent).error().text, QStringLiteral("Не може да отпечатате анулирана фактура!"));
    }

    // The workstation now counts as VAT-registered, yet a draft stored without VAT reprints
    // without it; the bank words show 100, the 108 total less 8 cash.
    void aReprintShowsWhatWasStored()
    {
        Fixture f;
        f.workstation.setDdsRegistration(true);
        InvoiceHeader h = f.header(QStringLiteral("7"));
        h.idCard = QStringLiteral("645123456");
        const InvoiceDraft draft = Fixture::draft(false);
        const auto printedNew = f.invoices.document(h, draft);
        const qint64 id = f.invoices.store(h, draft).value().id;
        const auto reprint = f.invoices.storedDocument(id);
        QVERIFY(reprint.ok());
        QCOMPARE(reprint->header.clientName, h.clientName);
        QCOMPARE(reprint->header.idCard, h.idCard);
        QCOMPARE(reprint->header.compiledBy, QStringLiteral("Мария"));
        QVERIFY(!reprint->header.vat); // as issued, whatever the workstation says now
        QCOMPARE(reprint->total, printedNew.total);
        QCOMPARE(reprint->net, printedNew.net);
        QCOMPARE(reprint->cashWords(), printedNew.cashWords());
        QCOMPARE(reprint->bankWords(), QStringLiteral("По сметка: "
                                                      "  100.00 - Сто лв. 00 ст."));
        QCOMPARE(reprint->lines.size(), 2);
        QCOMPARE(reprint->lines[0].price, m("60"));
        QCOMPARE(reprint->lines[1].sum, m("-12"));
    }

    // Each row saves a second account beside an existing one: a name, an 8-character code and a
    // 10-character account not already used are required; the last row is valid.
    void bankAccounts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << " " << "12345678" << "1234567890" << "Въведете има на банката!";
        QTest::newRow("short code") << "Банка" << "1234567" << "1234567890"
                                    << "Банковият код трябва да е с дължина 8 символа!";
        QTest::newRow("account of nine") << "Банка" << "12345678" << "123456789"
                                         << "Банковата сметка трябва да е с дължина 10 символа!";
        QTest::newRow("repeated account") << "Друга" << "87654321" << "1234567890"
                                          << "Такава банкова сметка вече е въведена!";
        QTest::newRow("stored") << "Друга" << "87654321" << "0987654321" << "";
    }

    // The first save returns the stored account with its id, so saving it edited updates it
    // instead of clashing with its own account number.
    void bankAccounts()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, account);
        QFETCH(QString, message);
        Fixture f;
        invoicing::BankAccounts banks(f.t.db());
        const auto first = banks.save({0, QStringLiteral("Първа банка"), QStringLiteral("12345678"),
                                       QStringLiteral("1234567890"), QString()});
        QVERIFY(first.ok());
        const auto saved = banks.save({0, name, code, account, QStringLiteral("5555")});
        QCOMPARE(saved.ok() ? QString() : saved.error().text, message);
        QCOMPARE(banks.all().size(), message.isEmpty() ? 2 : 1);
        // An edit keeps its own account.
        invoicing::BankAccount edited = *first;
        edited.name = QStringLiteral("Първа инвест банка");
        QVERIFY(banks.save(edited).ok());
        QCOMPARE(banks.all().first().name, edited.name);
    }

    // Four connections store the same shown header at once and must get distinct numbers 2 to 5,
    // so numbering holds under concurrent writers.
    void twoWorkstationsGetConsecutiveNumbers()
    {
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Fixture f;
        QVERIFY(f.invoices.store(f.header(QStringLiteral("1")), Fixture::draft()).ok());
        const InvoiceHeader shown = f.header();
        QStringList numbers(4);
        const QStringList errors = testing::atTheSameTime(4, [&](int i) {
            // Each thread opens its own connection, so the four stores run as separate
            // workstations.
            auto db = f.t.connectAgain();
            invoicing::Invoices invoices(*db, f.workstation, f.clock);
            numbers[i] = invoices.store(shown, Fixture::draft()).value().number;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        numbers.sort();
        QCOMPARE(numbers, (QStringList{QStringLiteral("0000000002"), QStringLiteral("0000000003"),
                                       QStringLiteral("0000000004"), QStringLiteral("0000000005")}));
    }
};

VEDRINA_TEST_MAIN(InvoicesTest)

#include "tst_invoices.moc"
