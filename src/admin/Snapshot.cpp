/*
 * Makes point-in-time SQLite copies of the database and checks such files. snapshot chooses by
 * engine: SQLite copies itself with VACUUM INTO. A server is read by copyFromServer inside one
 * repeatable-read, read-only transaction, into a file migrated to the server's schema version, and
 * the copy's figures are compared with the server's. proveDatabaseFile runs the engine's integrity
 * check on a file. run executes raw SQL and turns any failure into a DbError.
 */
#include "admin/Snapshot.h"

#include "admin/Tables.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace admin {

using store::Database;
using store::DbError;
using store::Query;

namespace {

void run(Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql))
        throw DbError(QStringLiteral("Snapshot"), sql, q.lastError().text(), db.failureKind(q.lastError()));
}

DatabaseFigures copyFromServer(Database &server, const QString &path)
{
    // A connection of its own: the snapshot's transaction must not join or hold up the
    // program's business events on the main one.
    auto source = Database::open(server.location(), Database::IfMissing::Refuse, Database::Access::ReadOnly);
    // Every read below sees the same state of the server until the commit further down.
    run(*source, QStringLiteral("begin transaction isolation level repeatable read, read only"));
    const int version = store::Migrator(*source).currentVersion();
    std::vector<store::Migration> steps;
    // Only the steps up to the server's version are kept, so the copy gets the same schema
    // version, not the latest one.
    for (store::Migration &step : store::schemaMigrations())
        if (step.version <= version)
            steps.push_back(std::move(step));

    auto copy = Database::open(path, Database::IfMissing::Create);
    store::Migrator(*copy, std::move(steps)).migrate();
    QStringList names = copy->tableNames();
    QStringList serverNames = source->tableNames();
    names.sort();
    serverNames.sort();
    // The sorted table lists must match exactly; any table more or less on either side throws.
    if (names != serverNames)
        throw DbError(QStringLiteral("The server database has other tables than its schema version"), {},
                      serverNames.join(u','));
    {
        store::Transaction t(*copy);
        // Rows the migrations seeded are removed first, so the copied rows do not duplicate them.
        tables::empty(*copy, names); // the rows a new database starts with
        tables::copy(*source, *copy, names);
        t.commit();
    }
    // The figures are taken before the commit, inside the same transaction, so they describe the
    // very state that was copied.
    const DatabaseFigures figures = DatabaseFigures::of(*source);
    run(*source, QStringLiteral("commit"));
    const DatabaseFigures copied = DatabaseFigures::of(*copy);
    if (const QString difference = figures.differenceFrom(copied); !difference.isEmpty())
        throw DbError(QStringLiteral("The copy of the server database differs from it"), {}, difference);
    // Rollback-journal mode leaves the copy as a single file.
    run(*copy, QStringLiteral("pragma journal_mode = delete"));
    return copied;
}

} // namespace

DatabaseFigures snapshot(Database &db, const QString &path)
{
    if (db.engine() == store::Engine::PostgreSQL)
        return copyFromServer(db, path);
    // One read transaction, so a consistent copy whatever others commit meanwhile; the
    // copy comes out compact and in rollback-journal mode.
    Query(db, QStringLiteral("vacuum into :file")).bind(QStringLiteral(":file"), path).exec();
    // The finished copy is opened read-only just to count its figures.
    auto copy = Database::open(path, Database::IfMissing::Refuse, Database::Access::ReadOnly);
    return DatabaseFigures::of(*copy);
}

DatabaseFigures proveDatabaseFile(const QString &path)
{
    auto db = Database::open(path, Database::IfMissing::Refuse, Database::Access::ReadOnly);
    Query check(*db, QStringLiteral("pragma integrity_check"));
    check.exec();
    QStringList problems;
    while (check.next())
        problems << check.text(0);
    // A sound file gives exactly one row, "ok". Any other result, including no rows at all, throws
    // with the rows joined.
    if (problems != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("The database copy is damaged"), {}, problems.join(u'\n'));
    return DatabaseFigures::of(*db);
}

} // namespace admin
