/*
 * Brings a database's schema up to a numbered migration. identify reads what the database holds,
 * and refuseUnusable throws for another program's database or a newer one. migrateTo then adopts
 * an older release's database once, and runs each pending migration in its own transaction under
 * the schema advisory lock. It rereads the recorded version under that lock, so two workstations
 * never apply the same step twice. The schema_version table keeps a single row holding the version
 * reached.
 */
#include "store/Migrator.h"

#include "store/AdvisoryLock.h"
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

// Delegates to the default migrations; the staff rules are used only when adopt() runs.
Migrator::Migrator(Database &db, StaffRules staffRules)
    : Migrator(db, schemaMigrations())
{
    m_staffRules = std::move(staffRules);
}

Migrator::Migrator(Database &db, std::vector<Migration> migrations)
    : m_db(db)
    , m_migrations(std::move(migrations))
{
    // Sorting puts the latest version last for latestVersion() and lets migrateTo stop at the
    // first step past its target, whatever the order given.
    std::sort(m_migrations.begin(), m_migrations.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
}

int Migrator::latestVersion() const
{
    // With no migrations, the latest version is 0.
    return m_migrations.empty() ? 0 : m_migrations.back().version;
}

int Migrator::currentVersion()
{
    // A database without a schema_version table counts as version 0.
    return m_db.hasTable(QStringLiteral("schema_version")) ? recordedVersion() : 0;
}

int Migrator::recordedVersion()
{
    // Read whole and closed at once: SQLite changes no schema while a read is open.
    Query q(m_db, QStringLiteral("select max(version) from schema_version"));
    q.exec();
    // When the query returns no row, the result is 0.
    return q.next() ? int(q.integer(0)) : 0;
}

Migrator::SchemaState Migrator::identify()
{
    // One read on a database of ours, as at every start.
    try {
        // A direct read covers the usual case. Only a DbError of kind Other leads to the table
        // listing below; any other kind goes to the caller.
        return {SchemaState::Holds::Ours, recordedVersion()};
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Other)
            throw;
    }
    // No version yet, or one that another workstation has just set up.
    const QStringList tables = m_db.tableNames();
    // Here the table exists, so the version is read again.
    if (tables.contains(QStringLiteral("schema_version")))
        return {SchemaState::Holds::Ours, recordedVersion()};
    if (tables.isEmpty())
        return {SchemaState::Holds::Nothing, 0};
    // A database that is neither empty nor ours is Older when isOlderDatabase recognises its
    // tables, and Foreign otherwise.
    return {isOlderDatabase(tables) ? SchemaState::Holds::Older : SchemaState::Holds::Foreign, 0};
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
    // Only a database of ours can trip this, since other states carry version 0. For example,
    // version 7 against a program that knows up to 5 gives SchemaTooNew.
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

int Migrator::migrate() { return migrateTo(latestVersion()); }

int Migrator::migrateTo(int version)
{
    const SchemaState found = identify();
    refuseUnusable(found);
    // Runs only after the checks above, so a refused database is left untouched.
    m_db.useWriteAheadLog();
    // The usual start: one read, no transaction, no lock.
    if (found.holds == SchemaState::Holds::Ours && found.version >= version)
        return found.version;

    if (found.holds == SchemaState::Holds::Older)
        adopt();
    // After adoption the recorded version is 2, or whatever another workstation recorded
    // meanwhile.
    int reached = found.holds == SchemaState::Holds::Older ? recordedVersion() : found.version;
    // An empty database gets its schema_version table inside the first step's transaction,
    // together with that step.
    bool versionTableKnown = found.holds != SchemaState::Holds::Nothing;
    for (const Migration &migration : m_migrations) {
        if (migration.version > version)
            break;
        // Steps already done are skipped before any transaction is opened.
        if (migration.version <= reached)
            continue;
        Transaction t(m_db);
        // Other workstations may be upgrading the same database right now: each step
        // first waits for them, before it touches anything, and what it reads after
        // tells whether its work is done.
        lockUntilTransactionEnds(m_db, kSchemaLock);
        if (!versionTableKnown)
            runDdl(m_db, {QStringLiteral("create table if not exists schema_version (version {int} not null)")});
        versionTableKnown = true;
        // Another workstation may have gone further while this one waited for the lock.
        reached = recordedVersion();
        // That workstation may run a newer program, so the refusal check is repeated under the
        // lock.
        refuseUnusable({SchemaState::Holds::Ours, reached});
        // The step was done elsewhere. t is left without commit() and the loop moves on.
        if (reached >= migration.version)
            continue;
        try {
            migration.apply(m_db);
        } catch (const DbError &e) {
            // The rethrown error names the step and keeps the statement and driver text, but not
            // the original error's kind.
            throw DbError(QStringLiteral("Schema upgrade to version %1 (%2) failed")
                              .arg(migration.version)
                              .arg(migration.description),
                          e.statement(), e.driverText());
        }
        // Deleting before inserting keeps exactly one row in schema_version.
        Query(m_db, QStringLiteral("delete from schema_version")).exec();
        Query(m_db, QStringLiteral("insert into schema_version (version) values (:v)"))
            .bind(QStringLiteral(":v"), migration.version)
            .exec();
        t.commit();
        // reached moves forward only after the commit succeeds.
        reached = migration.version;
    }
    // When no step ran, this is the version found at the start: 0 for an empty database with no
    // step up to the target.
    return reached;
}

void Migrator::adopt()
{
    // The version the adopted database stands at: the tables of the released second step.
    constexpr int kAdoptedVersion = 2;
    Transaction t(m_db);
    lockUntilTransactionEnds(m_db, kSchemaLock);
    // Another workstation may have adopted it while this one waited.
    if (m_db.hasTable(QStringLiteral("schema_version")))
        return;
    try {
        m_adoption = adoptOlderDatabase(m_db, m_staffRules);
    } catch (const DbError &e) {
        // The message carries the inner error's operation along with its statement and driver
        // text.
        throw DbError(QStringLiteral("Upgrade of a database of an older release failed: ") + e.operation(),
                      e.statement(), e.driverText());
    }
    // The version table is created in the same transaction as the adoption. If that transaction
    // does not commit, the next start still finds an Older database.
    runDdl(m_db, {QStringLiteral("create table schema_version (version {int} not null)")});
    Query(m_db, QStringLiteral("insert into schema_version (version) values (:v)"))
        .bind(QStringLiteral(":v"), kAdoptedVersion)
        .exec();
    t.commit();
}

void Migrator::runDdl(Database &db, const QStringList &statements)
{
    // ddl() rewrites each type word, such as {int}, for the database's engine before the statement
    // runs.
    for (const QString &statement : statements)
        Query(db, ddl(db.engine(), statement)).exec();
}

} // namespace store
