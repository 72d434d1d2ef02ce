#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace store { class Database; }

namespace admin {

// What proves that a copy of a database holds what the original held: the schema
// version, every table's row count and the sum of each of its integer columns (every
// amount, id, quantity and code is one). Booleans, texts and days are not summed.
struct TableFigures
{
    qint64 rows = 0;
    QMap<QString, qint64> sums; // by column name in lower case

    bool operator==(const TableFigures &) const = default;
};

struct DatabaseFigures
{
    int version = 0;
    QMap<QString, TableFigures> tables; // by table name in lower case

    bool operator==(const DatabaseFigures &) const = default;

    // Reads the figures of every table of the database, on either engine.
    static DatabaseFigures of(store::Database &db);

    QJsonObject toJson() const;
    static std::optional<DatabaseFigures> fromJson(const QJsonObject &json);

    // The first difference from `other`, for the log; empty when they agree.
    QString differenceFrom(const DatabaseFigures &other) const;
};

// The copy of tables between databases of the same schema, on either engine.
namespace tables {

// A table or column name of the program's own schema, quoted for a statement. Any
// other name is refused (DbError): names read from a catalogue are never spliced in
// unchecked.
QString quoted(const QString &name);

// The integer columns of a table, in lower case.
QStringList integerColumns(store::Database &db, const QString &table);

// Copies every row of `names` from `from` into the empty tables of the same names in
// `to`, inside whatever transaction each connection has open. `progress` hears each
// table as it starts (and may throw to stop the copy).
void copy(store::Database &from, store::Database &to, const QStringList &names,
          const std::function<void(const QString &table, int index)> &progress = {});

// Empties every table named, in one statement where the engine allows.
void empty(store::Database &db, const QStringList &names);

// Moves each identity counter of a PostgreSQL database past the highest id its table
// holds, so that new rows never collide with copied ones. Nothing on SQLite, whose
// counters follow the rows.
void moveIdentityCounters(store::Database &db);

} // namespace tables

} // namespace admin
