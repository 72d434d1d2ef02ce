/*
 * Manages a firm's payments not yet invoiced, kept in payNoFact: it lists the firms to choose
 * from, reads one firm's payments by id, deletes chosen ones and turns chosen ones into an
 * InvoiceDraft. Deleting and invoicing both ask first: a call without its answer key returns the
 * question, and the caller calls again once the key is in answers.
 */
#include "invoicing/UninvoicedPayments.h"

#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace invoicing {

namespace {

// Builds a yes/no question with No as the default, appending the prompt to continue; the key says
// which answer lets the next call go on.
core::DomainError question(const QString &first, const QString &key)
{
    return {first + QStringLiteral("\nЖелаете ли да продължите?"), QStringLiteral("Изтриване"), {},
            core::PromptIcon::Question, key, core::DefaultAnswer::No};
}

} // namespace

UninvoicedPayments::UninvoicedPayments(store::Database &db)
    : m_db(db)
{
}

core::Result<QList<FirmName>> UninvoicedPayments::firms()
{
    store::Query q(m_db, QStringLiteral("select ID, Name from firms order by ID"));
    q.exec();
    QList<FirmName> out;
    while (q.next())
        out.append({q.integer(0), q.isNull(1) ? QString() : q.text(1)});
    // An empty firm table comes back as a warning rather than an empty list.
    if (out.isEmpty())
        return core::DomainError{QStringLiteral("Няма въведени клиенти!"), QStringLiteral("Съобщение"), {},
                                 core::PromptIcon::Warning};
    return out;
}

QList<UninvoicedPayment> UninvoicedPayments::ofFirm(qint64 firmId)
{
    store::Query q(m_db, QStringLiteral("select id, idClient, data, opis, suma from payNoFact where idClient = :firm "
                                        "order by id"));
    q.bind(QStringLiteral(":firm"), firmId).exec();
    QList<UninvoicedPayment> out;
    while (q.next())
        out.append({q.integer(0), q.integer(1), q.isNull(2) ? QDate() : q.date(2), q.isNull(3) ? QString() : q.text(3),
                    q.isNull(4) ? core::Money() : q.money(4)});
    return out;
}

core::Result<void> UninvoicedPayments::remove(qint64 firmId, const QList<qint64> &ids, const core::Answers &answers)
{
    // Nothing chosen returns success without asking.
    if (ids.isEmpty())
        return {};
    if (!answers.contains(kDelete))
        return question(QStringLiteral("Ще бъдат изтрити селектираните линии в таблицата!"), kDelete);
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        for (const qint64 id : ids) {
            store::Query q(m_db, QStringLiteral("delete from payNoFact where id = :id and idClient = :firm"));
            q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":firm"), firmId);
            // Each delete is limited to the firm; an id that is gone or belongs to another firm
            // returns before t.commit(), so the deletes made earlier in this run are not
            // committed.
            if (q.exec().rowsAffected() != 1)
                return core::DomainError{
                    QStringLiteral("Някое от плащанията вече е фактурирано или изтрито от друго работно място!"),
                    QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
        }
        t.commit();
        return {};
    });
}

core::Result<void> UninvoicedPayments::confirmInvoicing(const QList<qint64> &ids, const core::Answers &answers)
{
    // No question for an empty selection; this only asks, and Invoices::store deletes the payments
    // together with the invoice.
    if (!ids.isEmpty() && !answers.contains(kInvoice))
        return question(QStringLiteral("Ще се създаде фактура за селектираните линии в таблицата!"), kInvoice);
    return {};
}

QList<qint64> UninvoicedPayments::ids(const QList<UninvoicedPayment> &payments)
{
    QList<qint64> out;
    for (const UninvoicedPayment &p : payments)
        out.append(p.id);
    return out;
}

InvoiceDraft UninvoicedPayments::lines(const QList<UninvoicedPayment> &chosen, bool vat, bool cash, bool bank)
{
    InvoiceDraft draft(vat, cash, bank);
    for (const UninvoicedPayment &p : chosen)
        draft.append({p.description, 1, p.sum.rounded(), QStringLiteral("бр."), false});
    return draft;
}

} // namespace invoicing
