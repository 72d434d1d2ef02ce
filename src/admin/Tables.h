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

// Rows streamed into one table of a server database with the server's COPY, inside the
// transaction its connection has open: a round trip a megabyte of rows rather than one
// a statement. Each value as a statement would bind it (text, a whole number, a boolean,
// bytes, or null). Throws DbError; a copy not finished is stopped on the server, which
// fails it there with its transaction.
class ServerRows
{
public:
    ServerRows(store::Database &server, const QString &table, const QStringList &columns);
    ~ServerRows();
    ServerRows(const ServerRows &) = delete;
    ServerRows &operator=(const ServerRows &) = delete;

    void add(const QVariantList &row);
    // Sends what is left and takes the server's word that every row went in.
    void finish();

private:
    struct Copy;
    std::unique_ptr<Copy> m_copy;
};

// Empties every table named, in one statement where the engine allows.
void empty(store::Database &db, const QStringList &names);

} // namespace admin::tables
