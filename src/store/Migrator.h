#pragma once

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

    // What a database holds, found by reading only.
    struct SchemaState
    {
        enum class Holds { Nothing, Ours, Foreign };
        Holds holds = Holds::Nothing;
        int version = 0; // of a database of ours
    };
    SchemaState identify();

    int currentVersion();
    int latestVersion() const;

    // Identifies the database first and writes nothing to one it refuses: another
    // program's (kind ForeignDatabase) or one upgraded by a newer program (SchemaTooNew).
    // Then runs the steps not yet done, each in its own transaction that first waits for
    // any other workstation upgrading the same database. A current database costs one
    // read. Returns the version reached; throws DbError.
    int migrate();

    // Runs table definitions written with the type words of ddl().
    static void runDdl(Database &db, const QStringList &statements);

private:
    int recordedVersion();
    void refuseUnusable(const SchemaState &found) const;

    Database &m_db;
    std::vector<Migration> m_migrations;
};

} // namespace store
