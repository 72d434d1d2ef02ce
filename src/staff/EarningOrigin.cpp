/*
 * Gives a row's notes: the typed reason for deductions and bonuses, otherwise the origin's fixed
 * text.
 */
#include "staff/EarningOrigin.h"

namespace staff {

QString earningNote(EarningOrigin origin, const QString &typedReason)
{
    if (origin == EarningOrigin::Deduction || origin == EarningOrigin::Bonus)
        return typedReason;
    return kEarningOriginCodes.textOf(origin);
}

} // namespace staff
