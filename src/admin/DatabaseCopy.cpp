/*
 * Copies a whole database of the program's between a SQLite file and a PostgreSQL server, in
 * either direction, and proves the copy by comparing figures taken from both. copyDatabase opens
 * the source read-only, checks its schema and builds the target through NewDatabase under a
 * ".copying" suffix. It holds one read transaction on the source while the target is migrated to
 * the same version, given the source's extra tables and columns, emptied and filled. It compares
 * the two sides through sideBySide before committing. Any DbError abandons the target and, once
 * figures exist, saves them to the report.
 */
#include "admin/DatabaseCopy.h"

#include "admin/DatabaseFigures.h"
#include "admin/Tables.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace admin {

using store::Database;
using store::DbError;
using store::Engine;

namespace {

// Runs raw SQL for the source's own transaction; a failure becomes a DbError carrying the
// statement and the driver's text.
void run(Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql))
        throw DbError(QStringLiteral("Cannot copy the database"), sql, q.lastError().text(), db.failureKind(q.lastError()));
}

QList<FigureCheck> sideBySide(const DatabaseFigures &source, const DatabaseFigures &copy)
{
    QList<FigureCheck> checks;
    checks << FigureCheck{QStringLiteral("schema_version"), {}, QString::number(source.version),
                          QString::number(copy.version), source.version == copy.version};
    QStringList tables = source.tables.keys();
    for (const QString &table : copy.tables.keys())
        if (!tables.contains(table))
            tables << table;
    for (const QString &table : tables) {
        const TableFigures mine = source.tables.value(table);
        const TableFigures theirs = copy.tables.value(table);
        // A table present on one side only fails, whatever figures are read for the missing side.
        const bool present = source.tables.contains(table) && copy.tables.contains(table);
        checks << FigureCheck{table, {}, QString::number(mine.rows), QString::number(theirs.rows),
                              present && mine.rows == theirs.rows};
        QStringList columns = mine.sums.keys();
        for (const QString &column : theirs.sums.keys())
            if (!columns.contains(column))
                columns << column;
        // Likewise a column summed on one side only fails.
        for (const QString &column : columns)
            checks << FigureCheck{table, column, QString::number(mine.sums.value(column)),
                                  QString::number(theirs.sums.value(column)),
                                  mine.sums.contains(column) && theirs.sums.contains(column)
                                      && mine.sums.value(column) == theirs.sums.value(column)};
    }
    return checks;
}

// A column's name (in lower case) and its type as the engine declares it.
QList<std::pair<QString, QString>> declaredColumns(Database &db, const QString &table)
{
    QList<std::pair<QString, QString>> columns;
    // SQLite's table_info gives the name in column 1 and the declared type in column 2. On
    // PostgreSQL the table is looked up in lower case, as PostgreSQL folds unquoted names. Names
    // are lowered on both engines so that they compare alike.
    if (db.engine() == Engine::SQLite) {
        store::Query q(db, QStringLiteral("pragma table_info(") + store::quotedName(table) + u')');
        q.exec();
        while (q.next())
            columns.append({q.text(1).toLower(), q.text(2).toUpper()});
    } else {
        store::Query q(db, QStringLiteral("select column_name, data_type from information_schema.columns "
                                          "where table_schema = current_schema() and table_name = :table "
                                          "order by ordinal_position"));
        q.bind(QStringLiteral(":table"), table.toLower()).exec();
        while (q.next())
            columns.append({q.text(0).toLower(), q.text(1)});
    }
    return columns;
}

// The type the other engine keeps a column of the shop's own in (one the program's
// schema does not have: an imported table or column), so that it reads back the same.
QString typeOnTheOtherEngine(Engine to, const QString &declared)
{
    // The tests run in order and the first match wins. "BIGINT" or "integer" becomes an integer
    // type. SQLite "REAL" becomes PostgreSQL real, while PostgreSQL "real" reaches SQLite as
    // DOUBLE, and "double precision" also gives DOUBLE. Anything unmatched, such as "VARCHAR(20)",
    // becomes text.
    const QString type = declared.toUpper();
    const bool lite = to == Engine::SQLite;
    if (type.contains(u"INT"))
        return lite ? QStringLiteral("INTEGER") : QStringLiteral("bigint");
    if (type.contains(u"SINGLE") || (type == u"REAL" && !lite))
        return lite ? QStringLiteral("SINGLE") : QStringLiteral("real");
    if (type.contains(u"DOUB") || type.contains(u"FLOA") || type.contains(u"REAL"))
        return lite ? QStringLiteral("DOUBLE") : QStringLiteral("double precision");
    if (type.contains(u"NUMERIC") || type.contains(u"DECIMAL"))
        return lite ? QStringLiteral("DECIMAL") : QStringLiteral("numeric");
    if (type.contains(u"BOOL"))
        return lite ? QStringLiteral("BOOLEAN") : QStringLiteral("boolean");
    if (type.contains(u"BLOB") || type.contains(u"BYTEA"))
        return lite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
    return lite ? QStringLiteral("TEXT") : QStringLiteral("text");
}

// Makes in the copy the tables and columns of the source's own beyond the program's.
void addTheShopsOwn(Database &source, Database &copy)
{
    // Tables the copy lacks are created with every source column; tables it has get only the
    // columns it lacks, compared without regard to case.
    const QStringList present = copy.tableNames();
    for (const QString &table : source.tableNames()) {
        const auto columns = declaredColumns(source, table);
        if (!present.contains(table)) {
            QStringList made;
            for (const auto &[name, type] : columns)
                made << store::quotedName(name) + u' ' + typeOnTheOtherEngine(copy.engine(), type);
            store::Query(copy, QStringLiteral("create table ") + store::quotedName(table) + QStringLiteral(" (")
                                   + made.join(QStringLiteral(", ")) + u')')
                .exec();
            continue;
        }
        const QStringList kept = copy.columnNames(table);
        for (const auto &[name, type] : columns)
            if (!kept.contains(name, Qt::CaseInsensitive))
                store::Query(copy, QStringLiteral("alter table ") + store::quotedName(table) + QStringLiteral(" add column ")
                                       + store::quotedName(name) + u' ' + typeOnTheOtherEngine(copy.engine(), type))
                    .exec();
    }
}

} // namespace

DatabaseCopy copyDatabase(const QString &from, const QString &to, const QString &reportPath,
                          const ProgressFunction &progress)
{
    // Opened read-only and refused if missing, so the source is never created or changed.
    auto source = Database::open(from, Database::IfMissing::Refuse, Database::Access::ReadOnly);
    const bool server = store::Location::looksLikeServerUrl(to);
    // Exactly one side must be a server: file to file and server to server are both refused.
    if ((source->engine() == Engine::PostgreSQL) == server)
        throw DbError(QStringLiteral("A database is copied between a file and a server only"), {}, {},
                      DbError::Kind::Other,
                      QStringLiteral("Базата данни се копира от файл в сървър или от сървър във файл."));
    const store::Migrator::SchemaState found = store::Migrator(*source).identify();
    // Any state other than Holds::Ours is refused before a target is made; the message points to
    // --migrate.
    if (found.holds != store::Migrator::SchemaState::Holds::Ours)
        throw DbError(QStringLiteral("The source is not a database of this program's"), {},
                      store::Location::shown(from), DbError::Kind::ForeignDatabase,
                      QStringLiteral("%1 не е база данни на програмата (или е от по-стара версия: "
                                     "обновете я първо с --migrate).")
                          .arg(store::Location::shown(from)));

    // made.complete() is reached only after the copy has committed; on any DbError, abandon is
    // called instead.
    NewDatabase made(to, QStringLiteral(".copying"));
    Database *copy = &made.db();

    DatabaseCopy done;
    try {
        // One moment of the source, whatever other workstations commit meanwhile.
        run(*source, source->engine() == Engine::PostgreSQL
                         ? QStringLiteral("begin transaction isolation level repeatable read, read only")
                         : QStringLiteral("begin"));
        // Only the migrations up to the source's version run, so a source at version 12 gives a
        // copy at 12 even when the program knows later steps.
        const int version = store::Migrator(*source).currentVersion();
        std::vector<store::Migration> steps;
        for (store::Migration &step : store::schemaMigrations())
            if (step.version <= version)
                steps.push_back(std::move(step));
        // migrate takes the steps moved out of schemaMigrations.
        store::Migrator(*copy, std::move(steps)).migrate();
        {
            store::Transaction t(*copy);
            // Done inside the copy's transaction and before names is taken, so the extra tables
            // are emptied and copied with the rest.
            addTheShopsOwn(*source, *copy);
            QStringList names = copy->tableNames();
            tables::empty(*copy, names); // the rows a new database starts with
            // names is captured by reference; progress gets the table, its index and the table
            // count, with the last two fields left 0.
            tables::copy(*source, *copy, names, [&](const QString &table, int index) {
                if (progress)
                    progress({table, index, int(names.size()), 0, 0});
            });
            // Called after every row is copied and before the figures are compared.
            store::moveIdentityCounters(*copy);
            // The source's figures are read inside its repeatable-read transaction, so they
            // describe the same moment the rows came from; any mismatch throws before the commit.
            done.checks = sideBySide(DatabaseFigures::of(*source), DatabaseFigures::of(*copy));
            for (const FigureCheck &check : done.checks)
                if (!check.same)
                    throw DbError(QStringLiteral("The copy differs from the source"), {},
                                  check.column.isEmpty() ? QStringLiteral("table %1: rows").arg(check.table)
                                                         : QStringLiteral("table %1, column %2").arg(check.table, check.column));
            t.commit();
        }
        // Ends the source's read-only transaction; nothing on the source was changed.
        run(*source, QStringLiteral("rollback"));
        done.version = version;
    } catch (const DbError &e) {
        // The source is closed before the target is abandoned. done.checks is non-empty only once
        // the comparison has run, so the failure report carries figures only when there are some.
        source.reset();
        made.abandon();
        if (!reportPath.isEmpty() && !done.checks.isEmpty())
            saveReport(reportPath, QStringLiteral("Copy of %1 to %2 failed: %3\n%4\n")
                                       .arg(store::Location::shown(from), store::Location::shown(to), e.driverText(),
                                            checksText(done.checks)));
        throw;
    }
    // Reached only after the copy's commit and the source's rollback have both succeeded.
    made.complete();
    // The report gives the schema version and every check as source / copy; it is returned, and
    // saved as well when reportPath is given.
    done.report = QStringLiteral("Copy of %1 to %2, schema version %3\nverification (source / copy):\n%4\n")
                      .arg(store::Location::shown(from), store::Location::shown(to))
                      .arg(done.version)
                      .arg(checksText(done.checks));
    if (!reportPath.isEmpty())
        saveReport(reportPath, done.report);
    return done;
}

} // namespace admin
