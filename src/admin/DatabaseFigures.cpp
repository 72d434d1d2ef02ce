/*
 * Gathers, stores and compares a database's figures. `of` reads the schema version and, with one
 * query per table, the row count and the sum of each integer column. `toJson` and `fromJson` carry
 * these through JSON, with every count and sum written as decimal text. `differenceFrom` names the
 * first figure that disagrees.
 */
#include "admin/DatabaseFigures.h"

#include "admin/Tables.h"

#include "store/Database.h"
#include "store/Ddl.h"
#include "store/Migrator.h"
#include "store/Query.h"

namespace admin {

using store::Database;
using store::Query;

DatabaseFigures DatabaseFigures::of(Database &db)
{
    DatabaseFigures figures;
    figures.version = store::Migrator(db).currentVersion();
    for (const QString &table : db.tableNames()) {
        const QStringList columns = tables::integerColumns(db, table);
        QString sql = QStringLiteral("select count(*)");
        for (const QString &column : columns)
            sql += QStringLiteral(", coalesce(sum(") + store::quotedName(column) + QStringLiteral("), 0)");
        Query q(db, sql + QStringLiteral(" from ") + store::quotedName(table));
        q.exec();
        q.next();
        TableFigures &t = figures.tables[table];
        // Result column 0 is the count; the sum of columns[i] sits at i + 1.
        t.rows = q.integer(0);
        for (int i = 0; i < columns.size(); ++i)
            t.sums.insert(columns[i], q.integer(i + 1));
    }
    return figures;
}

QJsonObject DatabaseFigures::toJson() const
{
    QJsonObject tablesJson;
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        QJsonObject sums;
        for (auto s = t->sums.cbegin(); s != t->sums.cend(); ++s)
            sums.insert(s.key(), QString::number(s.value())); // exact beyond a double's 53 bits
        tablesJson.insert(t.key(), QJsonObject{{QStringLiteral("rows"), QString::number(t->rows)},
                                               {QStringLiteral("sums"), sums}});
    }
    return {{QStringLiteral("schemaVersion"), version}, {QStringLiteral("tables"), tablesJson}};
}

// Returns nullopt when schemaVersion is not a number, when tables is not an object, or when any
// rows or sum value is not text holding a whole number. A table entry that is not an object has no
// readable rows, so it fails too; a missing sums object reads as no sums.
std::optional<DatabaseFigures> DatabaseFigures::fromJson(const QJsonObject &json)
{
    auto number = [](const QJsonValue &value, qint64 &out) {
        bool ok = false;
        out = value.toString().toLongLong(&ok);
        return ok;
    };
    DatabaseFigures figures;
    if (!json.value(QStringLiteral("schemaVersion")).isDouble() || !json.value(QStringLiteral("tables")).isObject())
        return std::nullopt;
    figures.version = json.value(QStringLiteral("schemaVersion")).toInt();
    const QJsonObject tablesJson = json.value(QStringLiteral("tables")).toObject();
    for (auto t = tablesJson.begin(); t != tablesJson.end(); ++t) {
        const QJsonObject table = t.value().toObject();
        TableFigures &out = figures.tables[t.key()];
        if (!number(table.value(QStringLiteral("rows")), out.rows))
            return std::nullopt;
        const QJsonObject sums = table.value(QStringLiteral("sums")).toObject();
        for (auto s = sums.begin(); s != sums.end(); ++s) {
            qint64 sum = 0;
            if (!number(s.value(), sum))
                return std::nullopt;
            out.sums.insert(s.key(), sum);
        }
    }
    return figures;
}

// `this` is the expected side and `other` the side found. The checks run in this order: version,
// then the set of table names, then each table in name order with rows before sums. They stop at
// the first difference. Sums compare as whole maps, so a column present on one side only also
// counts as a difference.
QString DatabaseFigures::differenceFrom(const DatabaseFigures &other) const
{
    if (version != other.version)
        return QStringLiteral("schema version %1, expected %2").arg(other.version).arg(version);
    if (tables.keys() != other.tables.keys())
        return QStringLiteral("tables %1, expected %2")
            .arg(other.tables.keys().join(u','), tables.keys().join(u','));
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        const TableFigures &theirs = other.tables.value(t.key());
        if (t->rows != theirs.rows)
            return QStringLiteral("%1: %2 rows, expected %3").arg(t.key()).arg(theirs.rows).arg(t->rows);
        if (t->sums != theirs.sums)
            return QStringLiteral("%1: the sums of its columns differ").arg(t.key());
    }
    return {};
}

} // namespace admin
