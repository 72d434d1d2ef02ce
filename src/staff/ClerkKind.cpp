#include "staff/ClerkKind.h"

namespace staff {

QString clerkKindText(std::optional<qint64> worker)
{
    if (!worker)
        return {};
    return *worker == code(ClerkKind::Employee) ? QStringLiteral("Служител") : QStringLiteral("Техник");
}

QString clerkStatusText(bool active)
{
    return active ? QStringLiteral("Работещ") : QStringLiteral("Напуснал");
}

} // namespace staff
