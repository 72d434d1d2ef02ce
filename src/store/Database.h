#pragma once

#include "store/AuditActor.h"
#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/Location.h"
#include "store/ServerStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace testing { class StatementFaults; }

namespace store {

// One open connection to the SQLite file or the PostgreSQL database of a location.
// Opening checks that the place really holds a database (or can become one) and
// prepares the connection: a busy timeout on SQLite, a Unicode case fold for
// case-insensitive matching of Cyrillic on SQLite (see foldFunction()), exact numerics
// on both.
class Database
{
public:
    // A SQLite file that is not there is created only when asked for (the first start of
    // a new installation); otherwise it is refused, so that a mistyped path never
    // becomes a new, empty database.
    enum class IfMissing { Refuse, Create };
    // A database may be opened for reading only (an archive looked into): every write is
    // then refused by the engine itself.
    enum class Access { ReadWrite, ReadOnly };

    // Throws DbError when it cannot: Unreachable or NotADatabase with the reason; Missing
    // or ReadOnly for a SQLite file that is not there or cannot be written;
    // UnsuitableServer for a PostgreSQL database whose encoding or collation cannot fold
    // Cyrillic case. Opening reads only: an existing file is not written to.
    static std::unique_ptr<Database> open(const Location &location, IfMissing ifMissing = IfMissing::Refuse,
                                          Access access = Access::ReadWrite);
    static std::unique_ptr<Database> open(const QString &location, IfMissing ifMissing = IfMissing::Refuse,
                                          Access access = Access::ReadWrite);

    // Gives a bare SQLite connection the program's case fold under `name` (SQLite's
    // result code), so that it can work on the folded indexes.
    static int registerFold(sqlite3 *connection, const char *name = kSqliteFoldFunction);

    // How long a SQLite connection waits for another workstation's write to end.
    static constexpr int kBusyTimeoutMs = 10000;

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Switches a SQLite file to write-ahead logging, so that readers never wait for a
    // writer. It writes to the file: done once the file is known to be the program's.
    void useWriteAheadLog();

    Engine engine() const { return m_location.engine; }
    bool isReadOnly() const { return m_access == Access::ReadOnly; }
    const Location &location() const { return m_location; }
    QSqlDatabase &connection() { return m_db; }
    // The engine's own handle of this connection, for the few places that stream rows
    // past the Qt driver (copying whole tables); null on the other engine or when closed.
    sqlite3 *sqliteHandle();
    pg_conn *serverHandle();

    // Opens the connection to the server again when it was dropped (a restarted server,
    // a network fault): called as each business event starts and before each statement
    // outside one. The event in flight when the connection went has failed whole; the
    // statements prepared on the old connection go with it. Throws DbError
    // (ConnectionLost) while the server cannot be reached.
    void reconnectIfLost();
    bool inTransaction() const { return m_transactionDepth > 0; }
    // The kind of a failed statement's error: a connection found broken after the
    // failure counts as lost whatever the driver said.
    DbError::Kind failureKind(const QSqlError &error);
    // The same for a failure libpq reported with this SQLSTATE (empty when it gave none).
    DbError::Kind failureKind(const QString &sqlState);

    // Table and column names in lower case. The tables are those that hold data: a
    // full-text index (a virtual table and the tables it keeps for itself) is derived
    // from them and is not one, so that both engines list the same tables.
    QStringList tableNames();
    bool hasTable(const QString &name);
    QStringList columnNames(const QString &table);

    // Prepared statements are kept per connection and reused by statement text: on
    // PostgreSQL a fresh one costs two extra round trips to the server.
    struct CachedStatement
    {
        QSqlQuery query;
        bool inUse = false;
    };
    // Null when the statement is in use already (a nested use of the same text) or the
    // cache is full; the caller then prepares its own. Throws DbError when preparing fails.
    // A lease outlives a reconnection harmlessly: it only holds a dead statement.
    std::shared_ptr<CachedStatement> leaseStatement(const QString &sql);
    static void releaseStatement(CachedStatement &statement);

    // PostgreSQL runs statements through libpq itself, past Qt's driver (which formats
    // every value into the statement's text): each text is prepared on the server once
    // per connection and then executed with its values apart. Without a name (the cache
    // is full) it is parsed and planned each time it runs. Throws DbError when preparing
    // fails.
    std::shared_ptr<const ServerStatement> serverStatement(const QString &sql);
    // Counts the connections this Database has had: a statement prepared on an earlier
    // one went with it.
    quint64 connectionNumber() const { return m_connectionNumber; }
    // Who works at this connection, as the activity log names him (store/Audit.h).
    const AuditActor &auditActor() const { return m_auditActor; }
    void setAuditActor(AuditActor actor) { m_auditActor = std::move(actor); }

private:
    friend class Transaction;
    friend class Query;
    // Tests make a chosen statement fail, to prove that an event which fails half-way
    // leaves nothing behind; the program itself never sets it.
    friend class ::testing::StatementFaults;
    explicit Database(Location location);
    void openSqlite(IfMissing ifMissing);
    Access m_access = Access::ReadWrite;
    void openPostgres();
    void connectPostgres(DbError::Kind failure);
    void refuseUnsuitableServer();
    bool connectionBroken();

    Location m_location;
    QString m_connectionName;
    QSqlDatabase m_db;
    QHash<QString, std::shared_ptr<CachedStatement>> m_statements;
    QHash<QString, std::shared_ptr<const ServerStatement>> m_serverStatements;
    quint64 m_connectionNumber = 0;
    std::unique_ptr<QSqlQuery> m_control; // begin, commit, rollback
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    AuditActor m_auditActor;
    int m_failingStatement = 0; // counts down to the statement that fails; 0: none does
};

} // namespace store
