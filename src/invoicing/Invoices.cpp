/*
 * Keeps invoices in FactData and their lines in opisFact: it checks headers, numbers invoices,
 * stores them, reads them back for printing, builds the register of a period and annuls them. A
 * header comes from freshHeader or fillFromFirm and then goes through checkHeader, which trims it,
 * clamps its days, checks the number and saves the workstation's place and VAT flag. store then
 * writes that header with an InvoiceDraft's lines and figures. Numbers are zero-padded text, and
 * once any invoice exists each new one is the highest stored plus one, taken after the invoice
 * number series is locked. Stored invoices are read back as printed, with net and VAT derived from
 * the total.
 */
#include "invoicing/Invoices.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "invoicing/AmountInWords.h"
#include "stock/Clients.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/NumberSeries.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"

#include <QHash>

namespace invoicing {

namespace {

// Numbers are text of this many digits, and numberText and paddedNumber both pad to it, so a typed
// number and a generated one match as text.
constexpr int kNumberDigits = 10;
// The largest number ten digits hold; store refuses to go past it.
constexpr qint64 kLastNumber = 9999999999LL;
// Days after its date during which an invoice can still be annulled; canAnnul and the update in
// annul both use it.
constexpr int kAnnulDays = 25;

// Pads with zeros to ten digits, e.g. 42 gives "0000000042".
QString numberText(qint64 n)
{
    return QStringLiteral("%1").arg(n, kNumberDigits, 10, QChar(u'0'));
}

// The highest stored number; empty while there is none.
std::optional<qint64> highestNumber(store::Database &db)
{
    // max(FactNo) yields one row, which is null on an empty table; that case gives empty.
    store::Query q(db, QStringLiteral("select max(FactNo) from FactData"));
    q.exec();
    if (!q.next() || q.isNull(0))
        return std::nullopt;
    bool ok = false;
    const qint64 n = q.text(0).trimmed().toLongLong(&ok);
    // A maximum whose trimmed text does not parse counts as 0, so nextNumber then offers
    // "0000000001" and store does not ask for a typed number.
    return ok ? std::optional<qint64>(n) : std::optional<qint64>(0);
}

// True when an invoice already has this exact text; callers pass the padded form so it matches
// stored numbers.
bool numberUsed(store::Database &db, const QString &number)
{
    store::Query q(db, QStringLiteral("select 1 from FactData where FactNo = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    return q.next();
}

// Only an invoice with VAT splits its total; without VAT net is the whole total and VAT comes out
// 0.
core::Money netOfTotal(core::Money total, bool vat)
{
    return vat ? netOf(total) : total;
}

QString nullableText(const store::Query &q, int column)
{
    return q.isNull(column) ? QString() : q.text(column);
}

// The buyer and the day of an invoice, from six columns of a statement.
template<typename Invoice>
void readBuyer(const store::Query &q, int first, Invoice &to)
{
    // Serves InvoiceHeader and RegisteredInvoice alike, since both have these fields; the columns
    // must come as name, address, MOL, tax number, registration number, day.
    to.clientName = nullableText(q, first);
    to.address = nullableText(q, first + 1);
    to.mol = nullableText(q, first + 2);
    to.taxNumber = nullableText(q, first + 3);
    to.registrationNumber = nullableText(q, first + 4);
    // A null day stays invalid rather than becoming today.
    to.date = q.isNull(first + 5) ? QDate() : q.date(first + 5);
}

// A stored line from Stooka, Amnt, EUPrice, Merka.
PrintedLine readLine(const store::Query &q, int first)
{
    // Null quantity or price read as default Rate and Money. The sum is not stored: it is
    // recomputed as price times quantity rounded to cents, e.g. 3 pieces at 8.33 give 24.99.
    const core::Rate amount = q.isNull(first + 1) ? core::Rate() : q.rate(first + 1);
    const core::Money price = q.isNull(first + 2) ? core::Money() : q.money(first + 2);
    return {nullableText(q, first), amount, price, nullableText(q, first + 3),
            price.times(amount, core::Rounding::ToCents)};
}

} // namespace

// The row is chosen by header.cash and header.bank, not by whether a part is zero; for a stored
// invoice storedDocument sets both flags from the parts.
QString InvoiceDocument::cashWords() const
{
    return header.cash ? QStringLiteral("В брой: ") + amountLabel(cashPart) : QString();
}

QString InvoiceDocument::bankWords() const
{
    return header.bank ? QStringLiteral("По сметка: ") + amountLabel(bankPart) : QString();
}

Invoices::Invoices(store::Database &db, store::WorkstationSettings &workstation, const core::Clock &clock)
    : m_db(db)
    , m_workstation(workstation)
    , m_clock(clock)
{
}

std::optional<bool> Invoices::vatRegistration() const
{
    return m_workstation.ddsRegistration();
}

void Invoices::setVatRegistration(bool registered)
{
    m_workstation.setDdsRegistration(registered);
}

QString Invoices::place() const
{
    return m_workstation.factPlace();
}

void Invoices::setPlace(const QString &place)
{
    // The place is trimmed before saving, so place() returns it without surrounding spaces.
    m_workstation.setFactPlace(place.trimmed());
}

std::optional<QString> Invoices::nextNumber()
{
    // Read without a lock; store takes the number again after locking the series, so what this
    // offers can still change.
    const auto highest = highestNumber(m_db);
    if (!highest)
        return std::nullopt;
    return numberText(*highest + 1);
}

std::optional<QString> Invoices::paddedNumber(const QString &typed)
{
    const QString digits = typed.trimmed();
    if (digits.isEmpty() || digits.size() > kNumberDigits)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Pads on the left with zeros, e.g. " 42 " becomes "0000000042"; empty text, more than ten
    // digits or anything but ASCII digits gives empty.
    return QString(kNumberDigits - digits.size(), u'0') + digits;
}

InvoiceHeader Invoices::freshHeader(const QString &clerk)
{
    InvoiceHeader h;
    // Empty while no invoice exists, so the first number has to be typed.
    h.number = nextNumber().value_or(QString());
    h.date = h.receiptDate = m_clock.today();
    // A workstation never asked about VAT starts its invoices without it.
    h.vat = vatRegistration().value_or(false);
    // The issuer is the own firm's MOL, or empty when the company data does not load.
    h.responsibleIssuer = company::CompanyInfo(m_db).load().value_or(company::CompanyData{}).mol;
    h.compiledBy = clerk;
    h.place = place();
    return h;
}

void Invoices::fillFromFirm(InvoiceHeader &header, qint64 firmId)
{
    // An unknown firm leaves the header untouched.
    const auto firm = stock::Clients(m_db).byId(firmId);
    if (!firm)
        return;
    header.buyerKind = BuyerKind::Firm;
    header.firmId = firm->id;
    header.clientName = firm->name;
    header.taxNumber = firm->taxNumber;
    header.registrationNumber = firm->registrationNumber;
    header.address = firm->address;
    header.mol = firm->mol;
    // Without a contact the responsible person receives the invoice.
    header.receiver = firm->contact.trimmed().isEmpty() ? firm->mol : firm->contact;
    // Takes the contact even when it is empty, and checkHeader then refuses the header with the
    // key "responsibleReceiver".
    header.responsibleReceiver = firm->contact;
    // A firm has no identity card, so one typed earlier for a person is dropped.
    header.idCard.clear();
}

void Invoices::clampDays(InvoiceHeader &header) const
{
    const QDate today = m_clock.today();
    // An invalid or future day becomes today; past days are kept.
    if (!header.date.isValid() || header.date > today)
        header.date = today;
    if (!header.receiptDate.isValid() || header.receiptDate > today)
        header.receiptDate = today;
}

core::Result<InvoiceHeader> Invoices::checkHeader(const InvoiceHeader &form, InvoiceMode mode)
{
    // Works on a copy, so the caller's form keeps its untrimmed text until the returned header
    // replaces it.
    InvoiceHeader h = form;
    for (QString *text : {&h.clientName, &h.taxNumber, &h.registrationNumber, &h.address, &h.mol, &h.receiver,
                          &h.idCard, &h.responsibleReceiver, &h.responsibleIssuer, &h.compiledBy, &h.place})
        *text = text->trimmed();
    clampDays(h);
    const std::pair<const QString *, const char *> required[] = {
        {&h.clientName, "clientName"}, {&h.taxNumber, "taxNumber"}, {&h.registrationNumber, "registrationNumber"},
        {&h.address, "address"},       {&h.mol, "mol"},             {&h.receiver, "receiver"},
        {&h.number, "number"},         {&h.place, "place"},         {&h.responsibleReceiver, "responsibleReceiver"}};
    // The first empty field in this order decides the refusal and its key, e.g. with no name and
    // no address the key is "clientName".
    for (const auto &[text, field] : required)
        if (text->trimmed().isEmpty())
            return core::DomainError{QStringLiteral("Непълно въведени данни!"), QStringLiteral("Грешка"),
                                     QString::fromLatin1(field), core::PromptIcon::Error};
    if (!h.cash && !h.bank)
        return core::DomainError{QStringLiteral("Изберете начин на плащане!"), QStringLiteral("Грешка"),
                                 QStringLiteral("cash"), core::PromptIcon::Error};
    // A reprint keeps its stored number unchecked and leaves the workstation's VAT registration
    // alone; the other modes replace the number with its padded form.
    if (mode != InvoiceMode::Reprint) {
        const auto number = paddedNumber(h.number);
        if (!number)
            return core::DomainError{QStringLiteral("Номерът на фактурата трябва да е от една до десет цифри!"),
                                     QStringLiteral("Грешка"), QStringLiteral("number"), core::PromptIcon::Error};
        h.number = *number;
        // Checked outside any lock, so store still has to cope with a number taken after this.
        if (numberUsed(m_db, h.number))
            return core::DomainError{QStringLiteral("Вече съществува фактура с такъв номер!"), QStringLiteral("Грешка"),
                                     QStringLiteral("number"), core::PromptIcon::Error};
        setVatRegistration(h.vat);
    }
    // Saved in every mode, including a reprint.
    setPlace(h.place);
    return h;
}

core::Result<StoredInvoice> Invoices::store(const InvoiceHeader &header, const InvoiceDraft &draft,
                                            const QList<qint64> &payments)
{
    // The draft's own checks come first, and their refusal is returned as it is.
    if (auto ready = draft.readyToStore(); !ready)
        return ready.error();
    // The typed number matters only while no invoice is stored; it is empty when it is not made of
    // digits.
    const auto typed = paddedNumber(header.number);
    const core::DomainError paymentsGone{
        QStringLiteral("Някое от плащанията вече е фактурирано или изтрито от друго работно място!"),
        QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
    const core::DomainError numbersUsedUp{QStringLiteral("Номерата на фактурите са изчерпани!"), QStringLiteral("Грешка"),
                                          QStringLiteral("number"), core::PromptIcon::Error};
    // Each attempt runs from the lock to the commit inside one transaction under retryOnConflict.
    return store::retryOnConflict(m_db, [&]() -> core::Result<StoredInvoice> {
        // A number another workstation stored meanwhile: once more, on the next one.
        for (int run = 1; run <= 2; ++run) {
            try {
                store::Transaction t(m_db);
                // The lock is taken before the maximum is read, so the number is derived inside
                // the locked part.
                store::lockNumberSeries(m_db, store::NumberSeries::Invoices);
                const auto highest = highestNumber(m_db);
                // With no invoice stored and no valid typed number, nothing can be numbered.
                if (!highest && !typed)
                    return core::DomainError{QStringLiteral("Въведете стартoв номер на фактура!"),
                                             QStringLiteral("Съобщение"), QStringLiteral("number"),
                                             core::PromptIcon::Information};
                // At 9999999999 the next number would need eleven digits.
                if (highest && *highest >= kLastNumber)
                    return numbersUsedUp;
                // E.g. a highest of 41 gives "0000000042"; the typed number is used only for the
                // very first invoice.
                const QString number = highest ? numberText(*highest + 1) : *typed;
                store::Query insert(m_db, QStringLiteral(
                    "insert into FactData (FactNo, ClientName, ClientAdres, ClientMOL, ClientNDR, ClientBul, data, "
                    "EndSum, sumBank, sumBroy, DDS, Lice, Receiver, LKarta, OtgClient, OtgIzdal, Place, DatePol, "
                    "Systavil, Banka, Kod, Smetka, ddsSmetka) values (:n, :name, :address, :mol, :tax, :reg, :day, "
                    ":total, :bank, :cash, :vat, :kind, :receiver, :card, :otgClient, :otgIzdal, :place, :received, "
                    ":compiled, :bankName, :code, :account, :vatAccount)"));
                // The bank fields are written only when the bank way is taken, so an all-cash
                // invoice stores them empty.
                insert.bind(QStringLiteral(":n"), number)
                    .bind(QStringLiteral(":name"), header.clientName)
                    .bind(QStringLiteral(":address"), header.address)
                    .bind(QStringLiteral(":mol"), header.mol)
                    .bind(QStringLiteral(":tax"), header.taxNumber)
                    .bind(QStringLiteral(":reg"), header.registrationNumber)
                    .bind(QStringLiteral(":day"), header.date)
                    .bind(QStringLiteral(":total"), draft.total())
                    .bind(QStringLiteral(":bank"), draft.bankPart())
                    .bind(QStringLiteral(":cash"), draft.cashPart())
                    .bind(QStringLiteral(":vat"), qint64(draft.withVat() ? 1 : 0))
                    .bind(QStringLiteral(":kind"), qint64(header.buyerKind))
                    .bind(QStringLiteral(":receiver"), header.receiver)
                    .bind(QStringLiteral(":card"), header.idCard)
                    .bind(QStringLiteral(":otgClient"), header.responsibleReceiver)
                    .bind(QStringLiteral(":otgIzdal"), header.responsibleIssuer)
                    .bind(QStringLiteral(":place"), header.place)
                    .bind(QStringLiteral(":received"), header.receiptDate)
                    .bind(QStringLiteral(":compiled"), header.compiledBy)
                    .bind(QStringLiteral(":bankName"), header.bank ? header.bankName : QString())
                    .bind(QStringLiteral(":code"), header.bank ? header.bankCode : QString())
                    .bind(QStringLiteral(":account"), header.bank ? header.bankAccount : QString())
                    .bind(QStringLiteral(":vatAccount"), header.bank ? header.vatAccount : QString())
                    .exec();
                // One row per draft line, in draft order, with the price from unitPrice (without
                // VAT when the invoice has it) and the quantity as a whole Rate.
                for (const InvoiceLine &line : draft.lines()) {
                    store::Query l(m_db, QStringLiteral("insert into opisFact (FactNo, Stooka, Amnt, EUPrice, Merka) "
                                                        "values (:n, :what, :amount, :price, :unit)"));
                    l.bind(QStringLiteral(":n"), number)
                        .bind(QStringLiteral(":what"), line.description)
                        .bind(QStringLiteral(":amount"), core::Rate::fromWhole(line.quantity))
                        .bind(QStringLiteral(":price"), draft.unitPrice(line))
                        .bind(QStringLiteral(":unit"), line.unit)
                        .exec();
                }
                // The audit entry is keyed by the number read as an integer.
                store::recordAudit(m_db, store::AuditEvent::Invoice, number.toLongLong(),
                                   store::AuditChanges()
                                       .added(QStringLiteral("FactNo"), number)
                                       .added(QStringLiteral("ClientName"), header.clientName)
                                       .added(QStringLiteral("total"), draft.total()));
                // Each payment has to exist and belong to the header's firm; a miss returns before
                // t.commit(), so the invoice is not committed.
                for (const qint64 id : payments) {
                    store::Query gone(m_db, QStringLiteral("delete from payNoFact where id = :id and idClient = :firm"));
                    gone.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":firm"), header.firmId);
                    if (gone.exec().rowsAffected() != 1)
                        return paymentsGone;
                }
                // The new row's id is read back by its number, and is 0 when no row is found.
                store::Query stored(m_db, QStringLiteral("select id from FactData where FactNo = :n"));
                stored.bind(QStringLiteral(":n"), number).exec();
                const qint64 id = stored.next() ? stored.integer(0) : 0;
                t.commit();
                // renumbered tells the caller the stored number differs from the header's, e.g.
                // 0000000042 was shown but taken meanwhile, so this one got 0000000043.
                return StoredInvoice{id, number, number != header.number};
            } catch (const store::DbError &e) {
                // Only a unique violation in the first run is swallowed; any other error, or one
                // in the second run, is rethrown to retryOnConflict.
                if (!e.isUniqueViolation() || run == 2)
                    throw;
            }
        }
        // The loop either returns or rethrows in its second run, so control never gets here.
        Q_UNREACHABLE();
    });
}

InvoiceDocument Invoices::document(const InvoiceHeader &header, const InvoiceDraft &draft)
{
    InvoiceDocument d;
    d.header = header;
    // The printed VAT flag follows the draft, whose VAT can be switched after the header was made.
    d.header.vat = draft.withVat();
    d.company = company::CompanyInfo(m_db).load().value_or(company::CompanyData{});
    for (const InvoiceLine &line : draft.lines())
        d.lines.append({line.description, core::Rate::fromWhole(line.quantity), draft.unitPrice(line), line.unit,
                        draft.lineSum(line)});
    d.total = draft.total();
    d.net = draft.net();
    d.vat = draft.vat();
    d.cashPart = draft.cashPart();
    d.bankPart = draft.bankPart();
    return d;
}

core::Result<InvoiceDocument> Invoices::storedDocument(qint64 id)
{
    store::Query q(m_db, QStringLiteral(
        "select FactNo, ClientName, ClientAdres, ClientMOL, ClientNDR, ClientBul, data, EndSum, sumBank, sumBroy, "
        "Deleted, DDS, Lice, Receiver, LKarta, OtgClient, OtgIzdal, Place, DatePol, Systavil, Banka, Kod, Smetka, "
        "ddsSmetka from FactData where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return core::DomainError{QStringLiteral("Фактурата не е намерена!"), QStringLiteral("Съобщение"), {},
                                 core::PromptIcon::Warning};
    // A non-empty Deleted text marks an annulled invoice, which is not printed.
    if (!q.isNull(10) && !q.text(10).isEmpty())
        return core::DomainError{QStringLiteral("Не може да отпечатате анулирана фактура!"), QStringLiteral("Съобщение"),
                                 {}, core::PromptIcon::Warning};
    InvoiceDocument d;
    InvoiceHeader &h = d.header;
    h.number = q.text(0);
    // Columns 1 to 6 hold name, address, MOL, tax number, registration number and day.
    readBuyer(q, 1, h);
    d.total = q.isNull(7) ? core::Money() : q.money(7);
    d.bankPart = q.isNull(8) ? core::Money() : q.money(8);
    // Older invoices kept no cash part: it is what the bank did not take.
    d.cashPart = q.isNull(9) ? d.total - d.bankPart : q.money(9);
    // Older invoices kept no VAT flag: the workstation's registration stands for it.
    h.vat = q.isNull(11) ? vatRegistration().value_or(true) : q.integer(11) != 0;
    // Kind 1 is a person; null or any other value is a firm.
    h.buyerKind = !q.isNull(12) && q.integer(12) == 1 ? BuyerKind::Person : BuyerKind::Firm;
    h.receiver = nullableText(q, 13);
    h.idCard = nullableText(q, 14);
    h.responsibleReceiver = nullableText(q, 15);
    h.responsibleIssuer = nullableText(q, 16);
    h.place = nullableText(q, 17);
    // A missing receipt day falls back to the invoice day.
    h.receiptDate = q.isNull(18) ? h.date : q.date(18);
    h.compiledBy = nullableText(q, 19);
    h.bankName = nullableText(q, 20);
    h.bankCode = nullableText(q, 21);
    h.bankAccount = nullableText(q, 22);
    h.vatAccount = nullableText(q, 23);
    // Both ways come from nonzero parts, so an invoice stored all cash prints only the cash row.
    h.cash = !d.cashPart.isZero();
    h.bank = !d.bankPart.isZero();
    // E.g. a total of 120.00 with VAT gives net 100.00 and VAT 20.00; without VAT net equals the
    // total and VAT is 0.
    d.net = netOfTotal(d.total, h.vat);
    d.vat = d.total - d.net;
    d.company = company::CompanyInfo(m_db).load().value_or(company::CompanyData{});
    store::Query lines(m_db, QStringLiteral("select Stooka, Amnt, EUPrice, Merka from opisFact where FactNo = :n "
                                            "order by id"));
    // The lines are matched by number and read in insertion order, which keeps the draft's order.
    lines.bind(QStringLiteral(":n"), h.number).exec();
    while (lines.next())
        d.lines.append(readLine(lines, 0));
    return d;
}

QList<RegisteredInvoice> Invoices::period(const QDate &from, const QDate &until)
{
    QStringList conditions;
    // An invalid day adds no condition, so two invalid days list every invoice.
    if (from.isValid())
        conditions << QStringLiteral("f.data >= :from");
    if (until.isValid())
        conditions << QStringLiteral("f.data <= :until");
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Both statements use the same where text on the alias f, so this binds the same parameters to
    // each.
    const auto bindPeriod = [&](store::Query &q) {
        if (from.isValid())
            q.bind(QStringLiteral(":from"), from);
        if (until.isValid())
            q.bind(QStringLiteral(":until"), until);
    };
    store::Query q(m_db, QStringLiteral("select f.id, f.FactNo, f.ClientName, f.ClientAdres, f.ClientMOL, f.ClientNDR, "
                                        "f.ClientBul, f.data, f.EndSum, f.sumBank, f.Deleted, f.DDS from FactData f")
                             + where + QStringLiteral(" order by f.data, f.FactNo"));
    bindPeriod(q);
    q.exec();
    QList<RegisteredInvoice> out;
    QHash<QString, qsizetype> byNumber;
    while (q.next()) {
        RegisteredInvoice r;
        r.id = q.integer(0);
        r.number = q.text(1);
        readBuyer(q, 2, r);
        r.total = q.isNull(8) ? core::Money() : q.money(8);
        r.bankPart = q.isNull(9) ? core::Money() : q.money(9);
        // The register derives the cash part as total minus bank and does not read sumBroy.
        r.cashPart = r.total - r.bankPart;
        r.annulled = nullableText(q, 10);
        // A null DDS counts as VAT here, so older invoices show net and VAT; an invoice without
        // VAT leaves both empty.
        if (q.isNull(11) || q.integer(11) != 0) {
            r.net = netOf(r.total);
            r.vat = r.total - *r.net;
        }
        // Maps each number to its row so the lines of the joined query can be attached; a repeated
        // number keeps the later row.
        byNumber.insert(r.number, out.size());
        out.append(r);
    }
    store::Query lines(m_db, QStringLiteral("select l.FactNo, l.Stooka, l.Amnt, l.EUPrice, l.Merka from opisFact l "
                                            "join FactData f on f.FactNo = l.FactNo")
                                 + where + QStringLiteral(" order by l.id"));
    bindPeriod(lines);
    lines.exec();
    while (lines.next()) {
        // Lines whose number has no row in the list are skipped.
        const auto at = byNumber.constFind(lines.text(0));
        if (at != byNumber.constEnd())
            out[*at].lines.append(readLine(lines, 1));
    }
    return out;
}

bool Invoices::canAnnul(const RegisteredInvoice &invoice) const
{
    // E.g. an invoice dated exactly 25 days ago passes and one dated 26 days ago does not; an
    // invalid date or any Deleted text refuses.
    return invoice.annulled.isEmpty() && invoice.date.isValid()
        && invoice.date >= m_clock.today().addDays(-kAnnulDays);
}

core::Result<void> Invoices::annul(qint64 id)
{
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        const QDate today = m_clock.today();
        // The update repeats canAnnul's conditions, so an invoice that another workstation
        // annulled meanwhile, or that has aged past the limit, matches no row.
        store::Query q(m_db, QStringLiteral("update FactData set Deleted = :text where id = :id and Deleted is null "
                                            "and data >= :limit"));
        q.bind(QStringLiteral(":text"), QStringLiteral("Анулирана на ") + core::dateText(today))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":limit"), today.addDays(-kAnnulDays));
        // Zero rows also covers an unknown id.
        if (q.exec().rowsAffected() != 1)
            return core::DomainError{QStringLiteral("Фактурата вече е анулирана или е по-стара от 25 дни!"),
                                     QStringLiteral("Анулиране"), {}, core::PromptIcon::Warning};
        // The number and the new Deleted text are read back for the audit; when no row comes back
        // no audit is recorded, but the update is still committed.
        store::Query number(m_db, QStringLiteral("select FactNo, Deleted from FactData where id = :id"));
        number.bind(QStringLiteral(":id"), id).exec();
        if (number.next())
            store::recordAudit(m_db, store::AuditEvent::Invoice, number.text(0).toLongLong(),
                               store::AuditChanges()
                                   .added(QStringLiteral("FactNo"), number.text(0))
                                   .added(QStringLiteral("Deleted"), number.text(1)));
        t.commit();
        return {};
    });
}

} // namespace invoicing
