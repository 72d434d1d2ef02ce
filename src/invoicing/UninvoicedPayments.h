#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "invoicing/InvoiceDraft.h"

#include <QDate>
#include <QList>
#include <QString>

namespace store { class Database; }

namespace invoicing {

// A payment of a client firm that no invoice covers yet (`payNoFact`).
struct UninvoicedPayment
{
    qint64 id = 0;
    qint64 firmId = 0;
    QDate date;
    QString description;
    core::Money sum; // VAT included

    bool operator==(const UninvoicedPayment &) const = default;
};

struct FirmName
{
    qint64 id = 0;
    QString name;
};

// The payments of client firms waiting for an invoice: listed by firm, deleted, or made
// into the lines of an invoice (which deletes them when it is stored).
class UninvoicedPayments
{
public:
    static inline const QString kDelete = QStringLiteral("deletePayments");
    static inline const QString kInvoice = QStringLiteral("invoicePayments");

    explicit UninvoicedPayments(store::Database &db);

    // The firms of the firm register, in its order; refused when there is none.
    core::Result<QList<FirmName>> firms();
    QList<UninvoicedPayment> ofFirm(qint64 firmId);
    // Deletes the chosen payments of the firm in one event, after asking (kDelete); when
    // one of them is gone meanwhile nothing is deleted.
    core::Result<void> remove(qint64 firmId, const QList<qint64> &ids, const core::Answers &answers);
    // Asks before the chosen payments are invoiced (kInvoice).
    core::Result<void> confirmInvoicing(const QList<qint64> &ids, const core::Answers &answers);
    // One line per payment in the order chosen: one piece of its sum.
    static QList<qint64> ids(const QList<UninvoicedPayment> &payments);
    static InvoiceDraft lines(const QList<UninvoicedPayment> &chosen, bool vat, bool cash, bool bank);

private:
    store::Database &m_db;
};

} // namespace invoicing
