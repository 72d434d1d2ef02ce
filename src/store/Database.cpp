/*
 * Opens and keeps one connection to a SQLite file or a PostgreSQL database through Qt's SQL
 * drivers, reaching past them to the sqlite3 or libpq handle where needed. open() parses or takes
 * a Location, builds the Database under a connection name unique in the process, and then runs
 * either openSqlite() or openPostgres(). Each of these checks the target and prepares the
 * connection before handing it out. Two caches keyed by statement text belong to the current
 * connection: leased Qt queries and statements prepared on the server. reconnectIfLost() empties
 * both caches, drops the control query and connects again, and it does so only outside a
 * transaction. connectionBroken() polls libpq for a connection that the server has closed.
 */
#include "store/Database.h"

#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/Query.h"
#include "store/ServerFailure.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace store {

namespace {

// The counter makes each Database's connection name unique in the process, as Qt's registry of
// named connections requires; it is atomic, so Databases opened on different threads still get
// different numbers.
QAtomicInteger<quint64> g_connectionCounter;

// SQLite's own lower() folds ASCII only; this one folds every script, so that
// "иван" and "Иван" compare equal in searches and in unique indexes.
void unicodeFold(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // NULL in gives NULL out, as with SQLite's lower().
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *chars = static_cast<const char16_t *>(sqlite3_value_text16(argv[0]));
    // The bytes are asked for after the text, the order SQLite needs for the length to match the
    // converted UTF-16. Halving gives code units: "иван" is 8 bytes, or 4 units.
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString lowered = QString::fromUtf16(chars, bytes / 2).toLower();
    // SQLITE_TRANSIENT makes SQLite copy the result, because `lowered` dies on return. The length
    // is in bytes again, so it is units × 2.
    sqlite3_result_text16(context, lowered.utf16(), int(lowered.size() * 2), SQLITE_TRANSIENT);
}

// Runs a statement whose rows are not read and turns a failure into a DbError carrying the
// driver's text and the kind the caller chose.
void execOrThrow(QSqlDatabase &db, const QString &sql, const QString &operation, DbError::Kind kind)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(operation, sql, q.lastError().text(), kind);
}

} // namespace

// Only open() constructs a Database, and the connection is not opened here. The name is a fixed
// prefix plus the counter, so the fifth Database in the process ends in 5.
Database::Database(Location location)
    : m_location(std::move(location))
    , m_connectionName(QStringLiteral("vedrina-") + QString::number(++g_connectionCounter))
{
}

// Every query on the connection (cached, server-side, control) goes first, and m_db is emptied
// before removeDatabase, because Qt expects nothing to refer to a named connection when it is
// removed.
Database::~Database()
{
    m_statements.clear();
    m_serverStatements.clear();
    m_control.reset();
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

int Database::registerFold(sqlite3 *connection, const char *name)
{
    // SQLITE_DETERMINISTIC allows the function in indexes on expressions, which the folded unique
    // indexes need. It takes one argument and receives its text as UTF-16.
    return sqlite3_create_function_v2(connection, name, 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, &unicodeFold,
                                      nullptr, nullptr, nullptr);
}

std::unique_ptr<Database> Database::open(const QString &location, IfMissing ifMissing, Access access)
{
    QString why;
    const auto parsed = Location::parse(location, &why);
    // A text that is not a valid Location fails as Unreachable, with the parser's reason as the
    // driver text.
    if (!parsed)
        throw DbError(QStringLiteral("Cannot open the database"), {}, why, DbError::Kind::Unreachable);
    return open(*parsed, ifMissing, access);
}

std::unique_ptr<Database> Database::open(const Location &location, IfMissing ifMissing, Access access)
{
    // The constructor is private, hence new rather than make_unique. Holding the object in a
    // unique_ptr at once means that a throw while opening still runs the destructor, which removes
    // the named connection.
    std::unique_ptr<Database> db(new Database(location));
    db->m_access = access;
    if (access == Access::ReadOnly)
        ifMissing = IfMissing::Refuse; // nothing is made to be read
    if (location.engine == Engine::SQLite)
        db->openSqlite(ifMissing);
    else
        db->openPostgres();
    return db;
}

void Database::openSqlite(IfMissing ifMissing)
{
    const QString path = m_location.filePath;
    const QFileInfo info(path);
    const QString where = QDir::toNativeSeparators(info.absoluteFilePath());
    // A folder or other non-file at the path is refused before the driver could try anything
    // there.
    if (info.exists() && !info.isFile())
        throw DbError(QStringLiteral("Cannot open the database"), {}, path + QStringLiteral(" is not a file"),
                      DbError::Kind::NotADatabase);
    // This is decided before opening, because the driver's open creates a missing file. It later
    // decides whether WAL is switched on.
    const bool creating = !info.exists();
    if (creating && ifMissing == IfMissing::Refuse)
        throw DbError(QStringLiteral("There is no database file ") + path, {}, {}, DbError::Kind::Missing,
                      QStringLiteral("Не е намерена базата данни %1.").arg(where));
    if (creating)
        QDir().mkpath(info.absolutePath());

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    // With the 10000 ms timeout, a read-only open passes
    // "QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY"; a writable one passes only the first
    // part.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs)
                           + (isReadOnly() ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    // Numeric values come back without conversion to double, so amounts keep every digit.
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_db.open())
        throw DbError(QStringLiteral("Cannot open the database ") + path, {}, m_db.lastError().text(),
                      DbError::Kind::NotADatabase);

    // The fold function and the read-only test both need the raw sqlite3 handle behind Qt's
    // driver.
    sqlite3 *sqlite = sqliteHandle();
    if (!sqlite)
        throw DbError(QStringLiteral("Cannot open the database ") + path, {},
                      QStringLiteral("the SQLite driver gives no handle"), DbError::Kind::NotADatabase);
    // Extended codes give errors such as 2067 for a unique violation instead of the bare primary
    // code, which is what DbError::kindOf matches.
    sqlite3_extended_result_codes(sqlite, 1);
    if (registerFold(sqlite) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot open the database ") + path, {},
                      QString::fromUtf8(sqlite3_errmsg(sqlite)), DbError::Kind::NotADatabase);
    // SQLite opens a file it may not write for reading only, and says so only when a
    // write fails: found out now, the user hears what is wrong and where.
    if (!isReadOnly() && sqlite3_db_readonly(sqlite, "main") == 1)
        throw DbError(QStringLiteral("The database file ") + path + QStringLiteral(" is read-only"), {}, {},
                      DbError::Kind::ReadOnly,
                      QStringLiteral("Базата данни %1 е само за четене: програмата не може да записва в нея.\n"
                                     "Проверете правата върху файла и папката му.")
                          .arg(where));

    // The first read fails on a file that is not a database (or is damaged).
    const QString notADatabase = QStringLiteral("Not a database: ") + path;
    execOrThrow(m_db, QStringLiteral("select count(*) from sqlite_master"), notADatabase, DbError::Kind::NotADatabase);
    // Every commit reaches the disk before it is reported done: a paid order must survive
    // a power cut (in WAL mode NORMAL may lose the last commits).
    execOrThrow(m_db, QStringLiteral("pragma synchronous = full"), notADatabase, DbError::Kind::NotADatabase);
    // WAL is switched on only for a file just created, because the switch writes to the file and
    // opening an existing file must not write to it.
    if (creating)
        useWriteAheadLog();
}

void Database::useWriteAheadLog()
{
    // This does nothing on PostgreSQL. On SQLite the mode is stored in the file, so later opens
    // keep it.
    if (engine() == Engine::SQLite)
        execOrThrow(m_db, QStringLiteral("pragma journal_mode = wal"),
                    QStringLiteral("Cannot switch to write-ahead logging: ") + m_location.filePath, DbError::Kind::Other);
}

void Database::openPostgres()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_db.setHostName(m_location.host);
    m_db.setPort(m_location.port);
    m_db.setDatabaseName(m_location.database);
    if (!m_location.user.isEmpty())
        m_db.setUserName(m_location.user);
    // libpq's connect_timeout is in seconds, so an unreachable server fails after about 10 s
    // instead of hanging. The read-only option makes the server itself refuse writes in every
    // transaction of the session.
    QString options = QStringLiteral("connect_timeout=10;application_name=Vedrina");
    if (isReadOnly())
        options += QStringLiteral(";options=-cdefault_transaction_read_only=on");
    // Extra options from the location come last, so "sslmode=require" makes the string end in
    // ";sslmode=require".
    if (!m_location.options.isEmpty())
        options += u';' + m_location.options;
    m_db.setConnectOptions(options);
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The failure counts as Unreachable here because no connection has existed yet;
    // reconnectIfLost passes ConnectionLost instead.
    connectPostgres(DbError::Kind::Unreachable);
    refuseUnsuitableServer();
}

void Database::refuseUnsuitableServer()
{
    // A database made with the C locale or SQL_ASCII folds ASCII only: look-ups of names
    // without regard to case would then quietly miss Cyrillic ones.
    Query q(*this, QStringLiteral("select current_setting('server_encoding'), lower(:upper) = :lower"));
    // The second column is true only where the server's lower() turns the Cyrillic capital into
    // its small letter. A UTF8 database with the C locale still gives false, so both conditions
    // are checked.
    q.bind(QStringLiteral(":upper"), QStringLiteral("Ж")).bind(QStringLiteral(":lower"), QStringLiteral("ж")).exec();
    q.next();
    const QString encoding = q.text(0);
    if (encoding == u"UTF8" && q.boolean(1))
        return;
    // The message carries the exact command to recreate the database. For a database "shop" this
    // reads "createdb -E UTF8 --locale=C.UTF-8 shop".
    const QString createdb = QStringLiteral("createdb -E UTF8 --locale=C.UTF-8 ") + m_location.database;
    throw DbError(QStringLiteral("The database ") + m_location.serverName()
                      + QStringLiteral(" does not fold Cyrillic case (server encoding %1); create it with: ").arg(encoding)
                      + createdb,
                  {}, {}, DbError::Kind::UnsuitableServer,
                  QStringLiteral("Базата данни %1 не сравнява кирилица без оглед на главни и малки букви "
                                 "(кодировка %2). Създайте я наново, както е описано в README:\n%3")
                      .arg(m_location.serverName(), encoding, createdb));
}

void Database::connectPostgres(DbError::Kind failure)
{
    // The number rises before the attempt, so even a failed one leaves earlier statements stamped
    // with a number that no longer matches connectionNumber().
    ++m_connectionNumber;
    if (!m_db.open())
        throw DbError(QStringLiteral("The database server ") + m_location.serverName()
                          + QStringLiteral(" cannot be reached"),
                      {}, m_db.lastError().text(), failure);
    // Values pass through libpq as UTF-8 text; setting the encoding per connection makes that hold
    // whatever the server's default is.
    execOrThrow(m_db, QStringLiteral("set client_encoding to 'UTF8'"), QStringLiteral("Cannot prepare the connection"),
                failure);
}

namespace {

// The driver's handle when it is of the engine named (the driver gives it as a
// QVariant holding the pointer, under the library's own type name).
template <typename Handle>
Handle *driverHandle(QSqlDatabase &db, const char *typeName)
{
    if (!db.isOpen())
        return nullptr;
    // The QVariant holds the handle pointer, and constData() points at that pointer, hence the
    // double dereference. The type-name check stops a handle of the other engine from being cast.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

} // namespace

sqlite3 *Database::sqliteHandle()
{
    return driverHandle<sqlite3>(m_db, "sqlite3*");
}

pg_conn *Database::serverHandle()
{
    return driverHandle<pg_conn>(m_db, "pg_conn*"); // libpq's name for PGconn
}

bool Database::connectionBroken()
{
    // A SQLite file has no link to lose, so it never counts as broken.
    if (engine() != Engine::PostgreSQL)
        return false;
    // A closed connection, or one without a libpq handle, counts as broken, so reconnectIfLost
    // reopens it.
    if (!m_db.isOpen())
        return true;
    PGconn *connection = serverHandle();
    if (!connection)
        return true;
    // Between events nothing is awaited from the server: reading what it sent meanwhile
    // (without waiting) finds a connection it has closed before we send anything on it.
    // A server that closes says why first; the second read meets the end.
    for (int read = 0; read < 2 && PQstatus(connection) == CONNECTION_OK && m_transactionDepth == 0; ++read)
        PQconsumeInput(connection);
    // A read that meets a closed socket leaves the status at CONNECTION_BAD, which is what is
    // reported here.
    return PQstatus(connection) != CONNECTION_OK;
}

DbError::Kind Database::failureKind(const QString &sqlState)
{
    const DbError::Kind kind = DbError::kindOf(sqlState, false);
    // Only an error otherwise classed as Other is looked at again: a unique violation stays one
    // even if the link dropped afterwards.
    return kind == DbError::Kind::Other && connectionBroken() ? DbError::Kind::ConnectionLost : kind;
}

DbError::Kind Database::failureKind(const QSqlError &error)
{
    const DbError::Kind kind = DbError::kindOf(error);
    return kind == DbError::Kind::Other && connectionBroken() ? DbError::Kind::ConnectionLost : kind;
}

void Database::reconnectIfLost()
{
    // Reconnecting inside a transaction would silently drop the work it had already done on the
    // old connection, so the failure is left to end the event.
    if (m_transactionDepth > 0 || !connectionBroken())
        return;
    // The caches and the control query belong to the old connection and are dropped before it
    // closes.
    m_statements.clear();
    m_serverStatements.clear();
    m_control.reset();
    m_db.close();
    // Passing ConnectionLost here means a failed reconnection tells the caller that the server is
    // still gone.
    connectPostgres(DbError::Kind::ConnectionLost);
}

std::shared_ptr<const ServerStatement> Database::serverStatement(const QString &sql)
{
    constexpr qsizetype kMaxPrepared = 1024;
    // The cache is emptied on each reconnection, so a hit was always prepared on the current
    // connection.
    if (const auto found = m_serverStatements.constFind(sql); found != m_serverStatements.constEnd())
        return *found;
    auto statement = std::make_shared<ServerStatement>(ServerStatement::parse(sql));
    statement->connection = m_connectionNumber;
    if (m_serverStatements.size() >= kMaxPrepared)
        return statement;
    PGconn *connection = serverHandle();
    if (!connection)
        throw serverFailure(*this, QStringLiteral("Cannot prepare a statement"), sql, nullptr);
    // Names are numbered 1, 2 and so on from the cache size. Entries are only added until a
    // reconnection clears them all, so no name repeats on one connection.
    const QByteArray name = "vedrina_" + QByteArray::number(m_serverStatements.size() + 1);
    PGresult *prepared = PQprepare(connection, name.constData(), statement->text.constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        // The DbError is built before PQclear because serverFailure reads the result; the result
        // is then freed before the throw so that it does not leak.
        DbError failure = serverFailure(*this, QStringLiteral("Cannot prepare a statement"), sql, prepared);
        PQclear(prepared);
        throw failure;
    }
    PQclear(prepared);
    statement->name = name;
    m_serverStatements.insert(sql, statement);
    return statement;
}

std::shared_ptr<Database::CachedStatement> Database::leaseStatement(const QString &sql)
{
    constexpr qsizetype kMaxCached = 256;
    if (const auto found = m_statements.constFind(sql); found != m_statements.constEnd()) {
        // A statement already leased is not shared, because two users of one QSqlQuery would
        // overwrite each other's bindings and rows.
        if ((*found)->inUse)
            return nullptr;
        (*found)->inUse = true;
        return *found;
    }
    if (m_statements.size() >= kMaxCached)
        return nullptr;
    auto statement = std::make_shared<CachedStatement>(CachedStatement{QSqlQuery(m_db), true});
    // Forward-only spares Qt from keeping every row it has read so that it could move back;
    // PostgreSQL queries stay scrollable.
    statement->query.setForwardOnly(engine() == Engine::SQLite);
    // A failed prepare is never cached, so the next lease of the same text tries again.
    if (!statement->query.prepare(sql))
        throw DbError(QStringLiteral("Cannot prepare a statement"), sql, statement->query.lastError().text(),
                      failureKind(statement->query.lastError()));
    m_statements.insert(sql, statement);
    return statement;
}

void Database::releaseStatement(CachedStatement &statement)
{
    // finish() ends the active result so the query can run again, and on SQLite it also releases
    // the read that the pending statement held open.
    statement.query.finish();
    statement.inUse = false;
}

QStringList Database::tableNames()
{
    QStringList names;
    QSqlQuery q(m_db);
    // The SQLite query leaves out the engine's own tables, the virtual tables, and the tables
    // named after a virtual table plus an underscore: a full-text table "notes" hides
    // "notes_data". The backslash escapes "_", which LIKE would treat as a wildcard.
    const QString sql = engine() == Engine::SQLite
        ? QStringLiteral("select t.name from sqlite_master t where t.type = 'table' "
                         "and t.name not like 'sqlite\\_%' escape '\\' and t.sql not like 'create virtual table%' "
                         "and not exists (select 1 from sqlite_master v where v.type = 'table' "
                         "and v.sql like 'create virtual table%' and t.name like v.name || '\\_%' escape '\\')")
        : QStringLiteral("select table_name from information_schema.tables "
                         "where table_schema = current_schema() and table_type = 'BASE TABLE'");
    if (!q.exec(sql))
        throw DbError(QStringLiteral("Cannot list the tables"), sql, q.lastError().text());
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

QStringList Database::columnNames(const QString &table)
{
    QStringList names;
    // PostgreSQL stores unquoted names lower-cased, so the table is looked up that way. An unknown
    // table gives an empty record and so an empty list.
    const QSqlRecord record = m_db.record(engine() == Engine::PostgreSQL ? table.toLower() : table);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toLower();
    return names;
}

bool Database::hasTable(const QString &name)
{
    // Both sides are lower-cased, so "Orders" and "orders" match alike. Each call queries the
    // catalog again.
    return tableNames().contains(name.toLower());
}

} // namespace store
