#pragma once

#include <QString>

namespace staff {

// Where a `paymClerks` row comes from; its `notes` tell the payroll screens.
enum class EarningOrigin {
    OrderReported,      // the technician's share of a reported order (positive)
    QuickService,       // the technician's price of a quick service (positive)
    OrderAnnulled,      // minus what the order's earlier rows gave
    WarrantyCorrection, // the difference a guarantor's settlement makes to the share
    Advance,            // paid in cash (negative)
    Deduction,          // negative, with the reason typed
    Bonus,              // positive, with the reason typed
};

// The row's `notes`: a fixed text, or for deductions and bonuses the reason typed.
QString earningNote(EarningOrigin origin, const QString &typedReason = {});

// Lets QCOMPARE print origins by name.
char *toString(EarningOrigin origin);

} // namespace staff
