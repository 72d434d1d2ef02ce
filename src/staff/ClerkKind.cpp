/*
 * Turns stored `clerks` columns into the texts of the clerk lists: the kind through the code
 * table, the status from Active.
 */
#include "staff/ClerkKind.h"

namespace staff {

QString clerkKindText(std::optional<qint64> worker)
{
    if (!worker)
        return {};
    // A code missing from the table reads as Technician.
    return kClerkKindCodes.textOf(kClerkKindCodes.fromCode(*worker).value_or(ClerkKind::Technician));
}

QString clerkStatusText(bool active)
{
    return active ? QStringLiteral("Работещ") : QStringLiteral("Напуснал");
}

} // namespace staff
