#pragma once

#include "store/Adoption.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace store {

class Database;

// One numbered step of the schema. `apply` runs inside the step's own transaction.
struct Migration
{
    int version;
    QString description;
    std::function<void(Database &)> apply;
};

// Runs the numbered migrations a database has not seen yet, each in its own transaction,
// and records the version reached. A database newer than the program is refused.
class Migrator
{
public:
    explicit Migrator(Database &db);
    Migrator(Database &db, std::vector<Migration> migrations);
    // A database of an older release may be adopted: its staff rows need the staff rules.
    Migrator(Database &db, StaffRules staffRules);

    // What a database holds, found by reading only.
    struct SchemaState
    {
        enum class Holds { Nothing, Ours, Older, Foreign };
        Holds holds = Holds::Nothing;
        int version = 0; // of a database of ours
    };
    SchemaState identify();

    int currentVersion();
    int latestVersion() const;

    // Identifies the database first and writes nothing to one it refuses: another
    // program's (kind ForeignDatabase) or one upgraded by a newer program (SchemaTooNew).
    // A database of an older release is adopted first, whole or not at all, in one
    // transaction (see adoptOlderDatabase()). Then runs the steps not yet done, each in
    // its own transaction that first waits for any other workstation upgrading the same
    // database. A current database costs one read. Returns the version reached; throws
    // DbError.
    int migrate();
    // The same, stopping at `version` (a database past it is left as it is).
    int migrateTo(int version);
    // What the adoption of an older database did, when this migrate() adopted one.
    const std::optional<Adoption> &adoption() const { return m_adoption; }

    // Runs table definitions written with the type words of ddl().
    static void runDdl(Database &db, const QStringList &statements);

private:
    int recordedVersion();
    void refuseUnusable(const SchemaState &found) const;

    void adopt();

    Database &m_db;
    std::vector<Migration> m_migrations;
    StaffRules m_staffRules;
    std::optional<Adoption> m_adoption;
};

} // namespace store
