#pragma once

#include "admin/DatabaseFigures.h"

#include <QString>

namespace store { class Database; }

namespace admin {

// Copies the database, as it stands at one moment, into a new SQLite file at `path`
// while its connection stays open and other workstations go on working: a SQLite
// database copies itself in one read transaction; a server database is read in one
// repeatable-read transaction into a file given the same schema version. The copy is
// in rollback-journal mode, one file with no companions. Gives the copy's figures, which
// on a server are checked against the server's own in that same transaction. Throws
// DbError.
DatabaseFigures snapshot(store::Database &db, const QString &path);

// Opens a SQLite database file for reading only and proves it whole: the engine's
// integrity check passes. Gives its figures. Throws DbError.
DatabaseFigures proveDatabaseFile(const QString &path);

} // namespace admin
