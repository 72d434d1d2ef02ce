#pragma once

#include "core/CodeTable.h"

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

// The text is the row's fixed `notes`. Origins are not stored as numbers: the codes
// only key this table.
inline constexpr auto kEarningOriginCodes = core::codeTable<EarningOrigin>({
    {EarningOrigin::OrderReported, 0, "OrderReported", {u"От поръчка"}},
    {EarningOrigin::QuickService, 1, "QuickService", {u"От услуги"}},
    {EarningOrigin::OrderAnnulled, 2, "OrderAnnulled", {u"Анулирана поръчка"}},
    {EarningOrigin::WarrantyCorrection, 3, "WarrantyCorrection", {u"Корекция гаранционна поръчка"}},
    {EarningOrigin::Advance, 4, "Advance", {u"Аванс"}},
    {EarningOrigin::Deduction, 5, "Deduction", {}},
    {EarningOrigin::Bonus, 6, "Bonus", {}},
});

// The row's `notes`: a fixed text, or for deductions and bonuses the reason typed.
QString earningNote(EarningOrigin origin, const QString &typedReason = {});

// Lets QCOMPARE print origins by name.
inline char *toString(EarningOrigin origin) { return kEarningOriginCodes.toString(origin); }

} // namespace staff
