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

    int currentVersion();
    int latestVersion() const;

    // Returns the version reached; throws DbError (kind SchemaTooNew when the database
    // was upgraded by a newer program).
    int migrate();

    // Runs table definitions written with the type words of ddl().
    static void runDdl(Database &db, const QStringList &statements);

private:
    void ensureVersionTable();

    Database &m_db;
    std::vector<Migration> m_migrations;
};

} // namespace store
