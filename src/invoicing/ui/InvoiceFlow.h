#pragma once

#include "invoicing/UninvoicedPayments.h"
#include "invoicing/ui/uFactData.h"

class QWidget;

namespace common::ui { class ScreenKit; }

namespace invoicing {

class Services;

// A new invoice: its header, then its lines, where it is stored and printed.
void issueInvoice(Services &services, common::ui::ScreenKit &kit, const TfmFactData::ChooseFirm &chooseFirm,
                  const TfmFactData::EditFirm &editFirm, QWidget *parent);

// An invoice of the chosen payments of a firm, in the order chosen; true once it is
// stored (the payments then are gone).
bool invoicePayments(Services &services, common::ui::ScreenKit &kit, qint64 firmId,
                     const QList<UninvoicedPayment> &chosen, QWidget *parent);

// Prints a stored invoice again, as it was stored.
void reprintInvoice(Services &services, common::ui::ScreenKit &kit, qint64 id, QWidget *parent);

} // namespace invoicing
