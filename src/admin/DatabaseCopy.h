#pragma once

#include "admin/JetImport.h"

#include <QList>
#include <QString>

// A shop's database moved between the engines: from its file to a server when it adds
// workstations, and back to a file for a branch that leaves the server.
namespace admin {

struct DatabaseCopy
{
    int version = 0;
    QList<FigureCheck> checks;
    QString report;
};

// Copies the program's database at `from` into `to`, the other engine: a SQLite file that
// does not exist yet (or holds no table) or an empty PostgreSQL database. The source is
// read in one snapshot (a repeatable-read transaction on the server), so that others
// may go on working; the copy gets the source's schema version and every row, and is
// verified: each table's rows and the sums of its integer columns, side by side. Whole or
// nothing, as the import. Throws DbError.
DatabaseCopy copyDatabase(const QString &from, const QString &to, const QString &reportPath = {},
                          const ProgressFunction &progress = {});

} // namespace admin
