#pragma once

#include "core/CodeTable.h"

#include <QString>
#include <optional>

namespace staff {

// `clerks.worker`: technicians repair devices and earn per order; employees work in the
// office or at the counter and earn no percentage.
enum class ClerkKind {
    Technician = 0,
    Employee = 1,
};

// The text is the kind's name in the clerk lists.
inline constexpr auto kClerkKindCodes = core::codeTable<ClerkKind>({
    {ClerkKind::Technician, 0, "Technician", {u"Техник"}},
    {ClerkKind::Employee, 1, "Employee", {u"Служител"}},
});

constexpr int code(ClerkKind kind) { return int(kClerkKindCodes.codeOf(kind)); }

// The kind text of the clerk lists: "Служител" for 1, "Техник" for any other number,
// empty for a null column.
QString clerkKindText(std::optional<qint64> worker);

// The status text of the clerk lists, from `clerks.Active`.
QString clerkStatusText(bool active);

} // namespace staff
