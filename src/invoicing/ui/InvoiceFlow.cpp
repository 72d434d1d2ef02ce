/*
 * Runs the invoice dialogs in order: the header dialog (TfmFactData) first, then, only when it is
 * accepted, the lines dialog (TfmFactSt). The lines dialog can reopen the header dialog, in the
 * same mode, on its current header. A new invoice starts from a fresh header and an empty draft.
 * An invoice of payments starts from the firm's data with cash payment, and its lines are already
 * made from the chosen payments. Each flow runs inside kit.guard.
 */
#include "invoicing/ui/InvoiceFlow.h"

#include "invoicing/Services.h"
#include "invoicing/ui/uFactSt.h"
#include "staff/Session.h"

namespace invoicing {

namespace {

// The header dialog on `header`; the header as confirmed, or none.
std::optional<InvoiceHeader> askHeader(Services &services, common::ui::ScreenKit &kit, InvoiceMode mode,
                                       const InvoiceHeader &header, const TfmFactData::ChooseFirm &chooseFirm,
                                       const TfmFactData::EditFirm &editFirm, QWidget *parent)
{
    TfmFactData dialog(services, kit, mode, header, chooseFirm, editFirm, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.header();
}

// The lines dialog of a new invoice; true once it stored the invoice.
bool writeLines(Services &services, common::ui::ScreenKit &kit, InvoiceMode mode, const InvoiceHeader &header,
                InvoiceDraft draft, const TfmFactData::ChooseFirm &chooseFirm,
                const TfmFactData::EditFirm &editFirm, const QList<qint64> &payments,
                QWidget *parent)
{
    // The lines dialog gets a callback that reopens the header dialog on whatever header it
    // currently holds; `payments` is the list of payment ids passed along with the invoice, and it
    // is empty for a new invoice.
    TfmFactSt lines(
        services, kit, header, std::move(draft),
        [&](const InvoiceHeader &current) { return askHeader(services, kit, mode, current, chooseFirm, editFirm, parent); },
        payments, parent);
    lines.exec();
    return lines.stored();
}

} // namespace

void issueInvoice(Services &services, common::ui::ScreenKit &kit, const TfmFactData::ChooseFirm &chooseFirm,
                  const TfmFactData::EditFirm &editFirm, QWidget *parent)
{
    kit.guard([&] {
        const auto header = askHeader(services, kit, InvoiceMode::New,
                                      services.invoices.freshHeader(kit.session.clerkName), chooseFirm, editFirm, parent);
        // The draft takes VAT, cash and bank from the confirmed header, not the fresh one, so it
        // follows what the user accepted.
        if (header)
            writeLines(services, kit, InvoiceMode::New, *header, InvoiceDraft(header->vat, header->cash, header->bank),
                       chooseFirm, editFirm, {}, parent);
    });
}

bool invoicePayments(Services &services, common::ui::ScreenKit &kit, qint64 firmId,
                     const QList<UninvoicedPayment> &chosen, QWidget *parent)
{
    // Stays false when the header dialog is cancelled or the lines dialog does not store the
    // invoice.
    bool stored = false;
    kit.guard([&] {
        InvoiceHeader fresh = services.invoices.freshHeader(kit.session.clerkName);
        services.invoices.fillFromFirm(fresh, firmId);
        // Payments start as paid in cash and not by bank; both boxes stay editable in the header
        // dialog.
        fresh.cash = true;
        fresh.bank = false;
        // No firm callbacks: the buyer is the payments' firm, and in this mode the header dialog
        // hides the register choice and firm editing.
        const auto header = askHeader(services, kit, InvoiceMode::FromPayments, fresh, {}, {}, parent);
        if (!header)
            return;
        stored = writeLines(services, kit, InvoiceMode::FromPayments, *header,
                            UninvoicedPayments::lines(chosen, header->vat, header->cash, header->bank), {}, {},
                            UninvoicedPayments::ids(chosen), parent);
    });
    return stored;
}

void reprintInvoice(Services &services, common::ui::ScreenKit &kit, qint64 id, QWidget *parent)
{
    // The stored document is loaded first; when attempt yields none, no dialog opens.
    const auto stored = kit.attempt([&] { return services.invoices.storedDocument(id); });
    if (!stored)
        return;
    kit.guard([&] {
        TfmFactSt lines(services, kit, *stored, parent);
        lines.exec();
    });
}

} // namespace invoicing
