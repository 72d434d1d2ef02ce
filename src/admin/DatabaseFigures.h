#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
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

} // namespace admin
