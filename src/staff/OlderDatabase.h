#pragma once

#include "store/Adoption.h"

#include <QString>

namespace staff {

// What adopting a database of an older release needs from the staff rules: passwords
// kept as typed are hashed, and clerks without a rights string get their level's preset
// (the administrator, id 1, every right; a level that is not one, the new clerk's).
store::StaffRules olderDatabaseRules();

// Told once, when an older database's clerks got their rights from their levels.
QString rightsCreatedMessage();

} // namespace staff
