#include "store/Migrator.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <algorithm>

namespace store {

Migrator::Migrator(Database &db)
    : Migrator(db, schemaMigrations())
{
}

Migrator::Migrator(Database &db, std::vector<Migration> migrations)
    : m_db(db)
    , m_migrations(std::move(migrations))
{
    std::sort(m_migrations.begin(), m_migrations.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
}

int Migrator::latestVersion() const
{
    return m_migrations.empty() ? 0 : m_migrations.back().version;
}

int Migrator::currentVersion()
{
    if (!m_db.hasTable(QStringLiteral("schema_version")))
        return 0;
    Query q(m_db, QStringLiteral("select max(version) from schema_version"));
    q.exec();
    return q.next() ? int(q.integer(0)) : 0;
}

Migrator::SchemaState Migrator::identify()
{
    // One read on a database of ours, as at every start.
    try {
        Query q(m_db, QStringLiteral("select max(version) from schema_version"));
        q.exec();
        return {SchemaState::Holds::Ours, q.next() ? int(q.integer(0)) : 0};
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Other || m_db.hasTable(QStringLiteral("schema_version")))
            throw;
    }
    return {m_db.tableNames().isEmpty() ? SchemaState::Holds::Nothing : SchemaState::Holds::Foreign, 0};
}

void Migrator::refuseUnusable(const SchemaState &found) const
{
    const QString where = m_db.location().serverName();
    if (found.holds == SchemaState::Holds::Foreign)
        throw DbError(QStringLiteral("The database ") + where
                          + QStringLiteral(" holds tables of another program and no schema version of this one"),
                      {}, {}, DbError::Kind::ForeignDatabase,
                      QStringLiteral("Базата данни %1 съдържа таблици на друга програма.\n"
                                     "Програмата работи само със своя база данни или с празна.")
                          .arg(where));
    if (found.version > latestVersion())
        throw DbError(QStringLiteral("The database was upgraded by a newer version of the program"), {},
                      QStringLiteral("database schema version %1, this program knows up to %2")
                          .arg(found.version)
                          .arg(latestVersion()),
                      DbError::Kind::SchemaTooNew,
                      QStringLiteral("Базата данни %1 е обновена от по-нова версия на програмата.\n"
                                     "Стартирайте новата версия.")
                          .arg(where));
}

void Migrator::ensureVersionTable()
{
    if (m_db.hasTable(QStringLiteral("schema_version")))
        return;
    Transaction t(m_db);
    runDdl(m_db, {QStringLiteral("create table if not exists schema_version (version {int} not null)")});
    t.commit();
}

int Migrator::migrate()
{
    refuseUnusable(identify());
    m_db.useWriteAheadLog();
    ensureVersionTable();

    for (const Migration &migration : m_migrations) {
        Transaction t(m_db);
        // Another workstation may be upgrading the same database right now: the lock
        // makes it wait, and the version read after it tells whether the step is done.
        if (m_db.engine() == Engine::PostgreSQL)
            Query(m_db, QStringLiteral("lock table schema_version in exclusive mode")).exec();
        if (currentVersion() >= migration.version)
            continue;
        try {
            migration.apply(m_db);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("Schema upgrade to version %1 (%2) failed")
                              .arg(migration.version)
                              .arg(migration.description),
                          e.statement(), e.driverText());
        }
        Query(m_db, QStringLiteral("delete from schema_version")).exec();
        Query(m_db, QStringLiteral("insert into schema_version (version) values (:v)"))
            .bind(QStringLiteral(":v"), migration.version)
            .exec();
        t.commit();
    }
    return currentVersion();
}

void Migrator::runDdl(Database &db, const QStringList &statements)
{
    for (const QString &statement : statements)
        Query(db, ddl(db.engine(), statement)).exec();
}

} // namespace store
