#pragma once

#include "company/CompanyInfo.h"
#include "core/Money.h"
#include "core/Rate.h"
#include "core/Result.h"
#include "invoicing/InvoiceDraft.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace store { class Database; class WorkstationSettings; }

namespace invoicing {

// How the header and lines dialogs are used: a new invoice, one made of a firm's
// payments not invoiced yet, or the reprint of a stored one (nothing of it changes).
enum class InvoiceMode { New, FromPayments, Reprint };

enum class BuyerKind { Firm = 0, Person = 1 };

// The header of an invoice: number, days, buyer, payment ways and the bank account printed.
struct InvoiceHeader
{
    QString number; // ten digits
    QDate date;
    QDate receiptDate;
    bool vat = true;
    BuyerKind buyerKind = BuyerKind::Firm;
    qint64 firmId = 0; // 0: typed in
    QString clientName;
    QString taxNumber;          // or a person's personal number
    QString registrationNumber; // or a person's identity card
    QString address;
    QString mol;
    QString receiver; // the person receiving the invoice
    QString idCard;
    QString responsibleReceiver;
    QString responsibleIssuer;
    QString compiledBy;
    QString place;
    bool cash = true;
    bool bank = false;
    QString bankName;
    QString bankCode;
    QString bankAccount;
    QString vatAccount;

    bool operator==(const InvoiceHeader &) const = default;
};

struct PrintedLine
{
    QString description;
    core::Rate quantity;
    core::Money price; // without VAT when the invoice has it
    QString unit;
    core::Money sum;
};

// Everything a printed invoice shows: the header, the own firm, lines and figures.
struct InvoiceDocument
{
    InvoiceHeader header;
    company::CompanyData company;
    QList<PrintedLine> lines;
    core::Money net;
    core::Money vat;
    core::Money total;
    core::Money cashPart;
    core::Money bankPart;

    // "В брой: " and "По сметка: " with the part in figures and words, empty for a way
    // not taken.
    QString cashWords() const;
    QString bankWords() const;
};

// One invoice of the register, with its lines.
struct RegisteredInvoice
{
    qint64 id = 0;
    QString number;
    QString clientName, address, mol, taxNumber, registrationNumber;
    QDate date;
    core::Money total;
    core::Money bankPart;
    core::Money cashPart;
    std::optional<core::Money> net; // shown for invoices with VAT, and older ones
    std::optional<core::Money> vat;
    QString annulled; // "Анулирана на …", empty while valid
    QList<PrintedLine> lines;

    bool canReprint() const { return annulled.isEmpty(); }
};

struct StoredInvoice
{
    qint64 id = 0;
    QString number;
    bool renumbered = false; // the number shown was taken meanwhile
};

// The invoices (`FactData` and their lines `opisFact`): the header's checks, numbering,
// storing, the register of a period, annulment and the reprint of what was stored.
class Invoices
{
public:
    Invoices(store::Database &db, store::WorkstationSettings &workstation, const core::Clock &clock);

    // The workstation's VAT registration (empty until asked once) and place of issue.
    std::optional<bool> vatRegistration() const;
    void setVatRegistration(bool registered);
    QString place() const;
    void setPlace(const QString &place);

    // The number after the highest stored; empty while there is no invoice (the first
    // number is typed).
    std::optional<QString> nextNumber();
    // A typed number as stored: digits, padded with "0" to ten; empty when it is not one.
    static std::optional<QString> paddedNumber(const QString &typed);

    // A header for a new invoice: today, the next number, the own firm's responsible
    // person as issuer, the clerk as compiler, the workstation's place and VAT flag.
    InvoiceHeader freshHeader(const QString &clerk);
    // The buyer taken from a registered firm.
    void fillFromFirm(InvoiceHeader &header, qint64 firmId);
    // Days in the future become today.
    void clampDays(InvoiceHeader &header) const;

    // The header's checks, in order: every required text, a payment way, and for an
    // invoice to be stored, a number not used yet. Keys: "clientName", "taxNumber",
    // "registrationNumber", "address", "mol", "receiver", "number", "place",
    // "responsibleReceiver", "cash".
    core::Result<InvoiceHeader> checkHeader(const InvoiceHeader &header, InvoiceMode mode);

    // Stores a new invoice in one event: its header, one line per line in order, and the
    // delete of each invoiced payment of the buyer firm (`payments`, ids of `payNoFact`).
    // The number is the highest + 1 (the typed one while there is none); a payment gone
    // meanwhile stores nothing.
    core::Result<StoredInvoice> store(const InvoiceHeader &header, const InvoiceDraft &draft,
                                      const QList<qint64> &payments = {});

    // What a print of the invoice being written shows.
    InvoiceDocument document(const InvoiceHeader &header, const InvoiceDraft &draft);
    // What a stored invoice prints: as it was stored. Refused for an annulled one.
    core::Result<InvoiceDocument> storedDocument(qint64 id);

    // The invoices of a period (either day may be empty), by date and number.
    QList<RegisteredInvoice> period(const QDate &from, const QDate &until);
    // Valid invoices can be annulled up to 25 days after their date.
    bool canAnnul(const RegisteredInvoice &invoice) const;
    // Marks the invoice annulled today; refused when it is annulled already or too old.
    core::Result<void> annul(qint64 id);

private:
    store::Database &m_db;
    store::WorkstationSettings &m_workstation;
    const core::Clock &m_clock;
};

} // namespace invoicing
