#pragma once

#include <QtGlobal>

namespace store {

class Database;

// The program's own locks on a shared PostgreSQL database, by key: a workstation asking
// for a lock another one holds waits until that one's transaction ends. SQLite's write
// transaction shuts the other writers out already, so there it does nothing.
// Keys: upgrading the schema; 1 to 4 are the number series (NumberSeries).
inline constexpr qint64 kSchemaLock = 0;

void lockUntilTransactionEnds(Database &db, qint64 key);

} // namespace store
