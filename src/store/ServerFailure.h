#pragma once

#include "store/DbError.h"

#include <QString>

struct pg_result;

namespace store {

class Database;

// The failure of a statement that libpq ran on `db`'s connection: the server's words and
// SQLSTATE, of the kind the SQLSTATE says (a connection found broken counts as lost).
// `result` may be null, when libpq could not even send the statement.
DbError serverFailure(Database &db, const QString &operation, const QString &sql, const pg_result *result);

} // namespace store
