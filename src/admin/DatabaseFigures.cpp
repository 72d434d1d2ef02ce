#include "admin/DatabaseFigures.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Values.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace admin {

using store::Database;
using store::DbError;
using store::Engine;
using store::Query;

namespace tables {

QString quoted(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("A table or column name that is not the program's"), {}, name);
    return u'"' + name.toLower() + u'"';
}

namespace {

enum class Kind { Integer, Boolean, Date, Time, Other };

struct Column
{
    QString name;
    Kind kind = Kind::Other;
};

QList<Column> columnsOf(Database &db, const QString &table)
{
    QList<Column> columns;
    if (db.engine() == Engine::SQLite) {
        Query q(db, QStringLiteral("pragma table_info(") + quoted(table) + u')');
        q.exec();
        while (q.next()) {
            const QString type = q.text(2).toUpper();
            columns << Column{q.text(1).toLower(), type.startsWith(u"INT") ? Kind::Integer
                                                   : type == u"BOOLEAN"    ? Kind::Boolean
                                                                           : Kind::Other};
        }
    } else {
        Query q(db, QStringLiteral("select column_name, data_type from information_schema.columns "
                                   "where table_schema = current_schema() and table_name = :table "
                                   "order by ordinal_position"));
        q.bind(QStringLiteral(":table"), table.toLower()).exec();
        while (q.next()) {
            const QString type = q.text(1);
            columns << Column{q.text(0).toLower(),
                              type == u"integer" || type == u"bigint" || type == u"smallint" ? Kind::Integer
                              : type == u"boolean"                                          ? Kind::Boolean
                              : type == u"date"                                             ? Kind::Date
                              : type.startsWith(u"time")                                    ? Kind::Time
                                                                                            : Kind::Other};
        }
    }
    if (columns.isEmpty())
        throw DbError(QStringLiteral("No such table"), {}, table);
    return columns;
}

// A value read from one engine in the form the other stores for the column.
QVariant carried(const QVariant &value, Kind target)
{
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (target) {
    case Kind::Integer:
        return qlonglong(store::values::toInteger(value));
    case Kind::Boolean:
        return store::values::toBool(value);
    case Kind::Date:
        return store::values::fromDate(store::values::toDate(value));
    case Kind::Time:
        return store::values::fromTime(store::values::toTime(value));
    case Kind::Other:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QDate>())
        return store::values::fromDate(value.toDate());
    if (value.metaType() == QMetaType::fromType<QTime>())
        return store::values::fromTime(value.toTime());
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? 1 : 0; // a boolean column of the other engine into a SQLite one
    return value;
}

void failed(const QSqlQuery &q, Database &db, const QString &what)
{
    throw DbError(what, q.lastQuery(), q.lastError().text(), db.failureKind(q.lastError()));
}

} // namespace

QStringList integerColumns(Database &db, const QString &table)
{
    QStringList names;
    for (const Column &column : columnsOf(db, table))
        if (column.kind == Kind::Integer)
            names << column.name;
    return names;
}

void copy(Database &from, Database &to, const QStringList &names,
          const std::function<void(const QString &table, int index)> &progress)
{
    int index = 0;
    for (const QString &table : names) {
        if (progress)
            progress(table, index);
        ++index;
        const QList<Column> target = columnsOf(to, table);
        QStringList sourceNames;
        for (const Column &column : columnsOf(from, table))
            sourceNames << column.name;
        QStringList quotedNames;
        for (const Column &column : target) {
            if (!sourceNames.contains(column.name))
                throw DbError(QStringLiteral("The copy lacks a column"), {}, table + u'.' + column.name);
            quotedNames << quoted(column.name);
        }
        if (sourceNames.size() != target.size())
            throw DbError(QStringLiteral("The copy has other columns"), {}, table);

        // Rows go over in batches: one statement per row costs a round trip each on a
        // server.
        const int perStatement = std::max(1, 900 / int(target.size()));
        const QString columnList = quotedNames.join(u',');
        const QString oneRow = u'(' + QStringList(target.size(), QStringLiteral("?")).join(u',') + u')';
        auto insertText = [&](int rows) -> QString {
            return QStringLiteral("insert into ") + quoted(table) + QStringLiteral(" (") + columnList
                + QStringLiteral(") values ") + QStringList(rows, oneRow).join(u',');
        };
        QSqlQuery batch(to.connection());
        if (!batch.prepare(insertText(perStatement)))
            failed(batch, to, QStringLiteral("Cannot prepare the copy"));

        QSqlQuery read(from.connection());
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("select ") + columnList + QStringLiteral(" from ") + quoted(table)))
            failed(read, from, QStringLiteral("Cannot read a table to copy"));
        QVariantList pending;
        int pendingRows = 0;
        auto flush = [&](QSqlQuery &statement) {
            for (int i = 0; i < pending.size(); ++i)
                statement.bindValue(i, pending[i]);
            if (!statement.exec())
                failed(statement, to, QStringLiteral("Cannot copy rows"));
            pending.clear();
            pendingRows = 0;
        };
        while (read.next()) {
            for (int c = 0; c < target.size(); ++c)
                pending << carried(read.value(c), target[c].kind);
            if (++pendingRows == perStatement)
                flush(batch);
        }
        if (read.lastError().isValid())
            failed(read, from, QStringLiteral("Cannot read a table to copy"));
        if (pendingRows > 0) {
            QSqlQuery rest(to.connection());
            if (!rest.prepare(insertText(pendingRows)))
                failed(rest, to, QStringLiteral("Cannot prepare the copy"));
            flush(rest);
        }
    }
}

void empty(Database &db, const QStringList &names)
{
    if (names.isEmpty())
        return;
    if (db.engine() == Engine::PostgreSQL) {
        QStringList quotedNames;
        for (const QString &table : names)
            quotedNames << quoted(table);
        Query(db, QStringLiteral("truncate table ") + quotedNames.join(u',')).exec();
        return;
    }
    for (const QString &table : names)
        Query(db, QStringLiteral("delete from ") + quoted(table)).exec();
}

void moveIdentityCounters(Database &db)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    Query identities(db, QStringLiteral("select table_name, column_name from information_schema.columns "
                                        "where table_schema = current_schema() and is_identity = 'YES'"));
    identities.exec();
    QList<std::pair<QString, QString>> found;
    while (identities.next())
        found.append({identities.text(0), identities.text(1)});
    for (const auto &[table, column] : found)
        Query(db, QStringLiteral("select setval(pg_get_serial_sequence(:table, :column), coalesce((select max(")
                      + quoted(column) + QStringLiteral(") from ") + quoted(table)
                      + QStringLiteral("), 0) + 1, false)"))
            .bind(QStringLiteral(":table"), quoted(table))
            .bind(QStringLiteral(":column"), column)
            .exec();
}

} // namespace tables

DatabaseFigures DatabaseFigures::of(Database &db)
{
    DatabaseFigures figures;
    figures.version = store::Migrator(db).currentVersion();
    for (const QString &table : db.tableNames()) {
        const QStringList columns = tables::integerColumns(db, table);
        QString sql = QStringLiteral("select count(*)");
        for (const QString &column : columns)
            sql += QStringLiteral(", coalesce(sum(") + tables::quoted(column) + QStringLiteral("), 0)");
        Query q(db, sql + QStringLiteral(" from ") + tables::quoted(table));
        q.exec();
        q.next();
        TableFigures &t = figures.tables[table];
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
