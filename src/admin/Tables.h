#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace store { class Database; }

// Whole tables of the program's schema moved between databases: a server database
// copied into a file (the archive of a server) and a file copied into a server (its
// restore).
namespace admin::tables {

// The integer columns of a table, in lower case.
QStringList integerColumns(store::Database &db, const QString &table);

// Copies every row of `names` between a PostgreSQL database and a SQLite one, either
// way, into the empty tables of the same names and columns in `to`, inside whatever
// transaction each connection has open. The rows stream through the engines' own
// interfaces (the server's COPY), each value in the form the other engine stores for
// its column. `progress` hears each table as it starts (and may throw to stop the
// copy). Throws DbError; the target's transaction is then to be rolled back.
void copy(store::Database &from, store::Database &to, const QStringList &names,
          const std::function<void(const QString &table, int index)> &progress = {});

// Rows written into one table, each value as a statement would bind it (text, a whole
// number, a double, a boolean, bytes, or null), inside the transaction the connection
// has open, past the Qt driver: into a server with its COPY (a round trip a megabyte of
// rows; the server judges the rows as they arrive, at the latest in finish()), into a
// file through one statement prepared on the engine's own handle. Throws DbError; rows
// not finished on a server fail there with their transaction.
class TableRows
{
public:
    static std::unique_ptr<TableRows> into(store::Database &db, const QString &table, const QStringList &columns);
    virtual ~TableRows() = default;

    virtual void add(const QVariantList &row) = 0;
    // Sends what is left and takes the engine's word that every row went in.
    virtual void finish() = 0;
};

// Empties every table named, in one statement where the engine allows.
void empty(store::Database &db, const QStringList &names);

} // namespace admin::tables
