/*
 * Copies whole tables between a PostgreSQL server and an SQLite file, in either direction, and
 * writes rows given as values into either kind of database. Each table's columns are read from
 * both catalogs, matched by name and typed by the server's types. Out of the server, rows arrive
 * as COPY text, are split on tabs and bound to one prepared SQLite insert. Into the server, each
 * SQLite row is rendered as COPY text and sent in chunks of about a megabyte. The target's
 * secondary indexes and triggers are dropped before the first table and made again after the last.
 */
#include "admin/Tables.h"

#include "store/CopyText.h"
#include "store/Database.h"
#include "store/Ddl.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/Values.h"

#include <QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

namespace admin::tables {

using store::Database;
using store::DbError;
using store::Engine;
using store::Query;

namespace {

// The server's types of the schema's columns; SQLite keeps days and times as text.
enum class Kind { Integer, Boolean, Date, Time, Real, Text };

// Names are lower-cased on both sides so the file and the server compare by name whatever their
// case; any type not recognized is Text.
struct Column
{
    QString name;
    Kind kind = Kind::Text;
};

QList<Column> columnsOf(Database &db, const QString &table)
{
    QList<Column> columns;
    if (db.engine() == Engine::SQLite) {
        Query q(db, QStringLiteral("pragma table_info(") + store::quotedName(table) + u')');
        q.exec();
        while (q.next()) {
            const QString type = q.text(2).toUpper();
            // The declared type is upper-cased first, so "integer", "INTEGER" and "INT8" all start
            // with INT and are Integer, while a declared "DATE" stays Text.
            columns << Column{q.text(1).toLower(), type.startsWith(u"INT") ? Kind::Integer
                                                   : type == u"BOOLEAN"    ? Kind::Boolean
                                                   : type == u"REAL"       ? Kind::Real
                                                                           : Kind::Text};
        }
    } else {
        Query q(db, QStringLiteral("select column_name, data_type from information_schema.columns "
                                   "where table_schema = current_schema() and table_name = :table "
                                   "order by ordinal_position"));
        // Unquoted names are folded to lower case by PostgreSQL, so the catalog is searched with
        // the lowered name.
        q.bind(QStringLiteral(":table"), table.toLower()).exec();
        while (q.next()) {
            const QString type = q.text(1);
            columns << Column{q.text(0).toLower(),
                              type == u"integer" || type == u"bigint" || type == u"smallint" ? Kind::Integer
                              : type == u"boolean"                                          ? Kind::Boolean
                              : type == u"date"                                             ? Kind::Date
                              : type == u"time without time zone"                           ? Kind::Time
                              : type == u"double precision" || type == u"real"              ? Kind::Real
                                                                                            : Kind::Text};
        }
    }
    if (columns.isEmpty())
        throw DbError(QStringLiteral("No such table"), {}, table);
    return columns;
}

// A table's columns as the server types them, once both sides are known to have the
// same ones, and their quoted list for the statements of the copy.
struct Layout
{
    QList<Column> columns;
    QString list;
};

// Every server column must exist in the file by name, and the counts must match, so the file may
// not carry extra ones. The list follows the server's order and is used on both sides, so the
// file's column order does not matter. For example, with server (id, name), a file (name, id)
// passes, but a file (name, id, note) throws "other columns".
Layout layoutOf(Database &server, Database &file, const QString &table)
{
    Layout layout{columnsOf(server, table), {}};
    QStringList fileNames;
    for (const Column &column : columnsOf(file, table))
        fileNames << column.name;
    QStringList quotedNames;
    for (const Column &column : layout.columns) {
        if (!fileNames.contains(column.name))
            throw DbError(QStringLiteral("The copy lacks a column"), {}, table + u'.' + column.name);
        quotedNames << store::quotedName(column.name);
    }
    if (fileNames.size() != layout.columns.size())
        throw DbError(QStringLiteral("The copy has other columns"), {}, table);
    layout.list = quotedNames.join(u',');
    return layout;
}

// --- SQLite's side ---------------------------------------------------------------

[[noreturn]] void sqliteFailed(Database &db, const QString &what, const QString &sql)
{
    // With no handle, SQLITE_MISUSE stands in as the code. The extended code is given as the
    // native error so failureKind can classify it.
    sqlite3 *handle = db.sqliteHandle();
    const QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("not connected");
    const QSqlError error(text, {}, QSqlError::StatementError,
                          QString::number(handle ? sqlite3_extended_errcode(handle) : SQLITE_MISUSE));
    throw DbError(what, sql, text, db.failureKind(error));
}

// Owns one prepared statement and finalizes it once, which is why copying is deleted. The
// conversion lets it be passed straight to sqlite3 calls.
class Statement
{
public:
    Statement(Database &db, const QString &sql)
    {
        sqlite3 *handle = db.sqliteHandle();
        if (!handle || sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK)
            sqliteFailed(db, QStringLiteral("Cannot prepare the copy"), sql);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    operator sqlite3_stmt *() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// A value SQLite holds in a form other than the column's own, as the program's value
// readers take it.
QVariant variantOf(sqlite3_stmt *row, int column)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(row, column);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, column)),
                                 sqlite3_column_bytes(row, column));
    }
}

// --- the server's side -----------------------------------------------------------

struct ClearResult
{
    // Lets Result free a PGresult on every path, including when serverFailed throws while still
    // reading from it.
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// The result's own message is preferred. When there is no result, as after a failed PQputCopyData,
// the connection's message is used instead. SQLSTATE goes in as the native code for failureKind.
[[noreturn]] void serverFailed(Database &db, const QString &what, const QString &sql, const PGresult *result)
{
    PGconn *connection = db.serverHandle();
    QString text = result ? QString::fromUtf8(PQresultErrorMessage(result)) : QString();
    if (text.isEmpty() && connection)
        text = QString::fromUtf8(PQerrorMessage(connection));
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QSqlError error(text, {}, QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
    throw DbError(what, sql, text.trimmed(), db.failureKind(error));
}

// The server connection with nothing of the Qt driver's still in flight on it, so that
// a statement of our own can be sent.
PGconn *idleConnection(Database &server)
{
    // Any results still pending from earlier sends are read and cleared, so the PQexec that
    // follows starts on a connection with nothing in flight.
    PGconn *connection = server.serverHandle();
    if (!connection)
        serverFailed(server, QStringLiteral("The server connection is closed"), {}, nullptr);
    while (PGresult *pending = PQgetResult(connection))
        PQclear(pending);
    return connection;
}

// Starts a COPY and checks that the server went into the state asked for.
void startCopy(Database &server, PGconn *connection, const QString &sql, ExecStatusType expected)
{
    // A COPY that starts well reports PGRES_COPY_IN or PGRES_COPY_OUT rather than COMMAND_OK. Any
    // other status, errors included, throws with the result's message.
    const Result started(PQexec(connection, sql.toUtf8().constData()));
    if (PQresultStatus(started.get()) != expected)
        serverFailed(server, QStringLiteral("Cannot copy a table"), sql, started.get());
}

// The COPY's final result, after its data: the copy counts only when it says so.
void finishCopy(Database &server, PGconn *connection, const QString &sql)
{
    // The remaining results are drained before checking, so the connection is left idle even when
    // the copy failed. The failing result is still held for its message.
    const Result finished(PQgetResult(connection));
    const bool done = PQresultStatus(finished.get()) == PGRES_COMMAND_OK;
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
    if (!done)
        serverFailed(server, QStringLiteral("Cannot copy a table"), sql, finished.get());
}

// Leaves the connection usable when a copy out of the server stops half-way: what the
// server still sends is read and dropped.
class CopyOut
{
public:
    explicit CopyOut(PGconn *connection) : m_connection(connection) {}
    ~CopyOut()
    {
        if (!m_open)
            return;
        char *data = nullptr;
        while (PQgetCopyData(m_connection, &data, 0) > 0)
            PQfreemem(data);
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
    }
    CopyOut(const CopyOut &) = delete;
    CopyOut &operator=(const CopyOut &) = delete;

    void ended() { m_open = false; }

private:
    PGconn *m_connection;
    bool m_open = true;
};

// Leaves the connection usable when a copy into the server stops half-way: the server
// is told, and the COPY fails there (with the transaction it is in).
class CopyIn
{
public:
    CopyIn(Database &server, PGconn *connection, QString sql)
        : m_server(server), m_connection(connection), m_sql(std::move(sql))
    {}
    ~CopyIn()
    {
        if (!m_open)
            return;
        PQputCopyEnd(m_connection, "the copy stopped");
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
    }
    CopyIn(const CopyIn &) = delete;
    CopyIn &operator=(const CopyIn &) = delete;

    // An empty chunk is not sent. Anything but 1 from PQputCopyData counts as failure, and is
    // reported with the connection's message since there is no result.
    void put(const std::string &data)
    {
        if (!data.empty() && PQputCopyData(m_connection, data.data(), int(data.size())) != 1)
            serverFailed(m_server, QStringLiteral("Cannot copy rows"), m_sql, nullptr);
    }
    void finish()
    {
        // Cleared before the calls, so a failure inside finish does not send a second, failing end
        // from the destructor.
        m_open = false;
        if (PQputCopyEnd(m_connection, nullptr) != 1)
            serverFailed(m_server, QStringLiteral("Cannot copy rows"), m_sql, nullptr);
        finishCopy(m_server, m_connection, m_sql);
    }

private:
    Database &m_server;
    PGconn *m_connection;
    QString m_sql;
    bool m_open = true;
};

// Rows of COPY text gathered into chunks, each sent to the server as it fills: a round
// trip a megabyte of rows.
class ChunkedCopyIn
{
public:
    ChunkedCopyIn(Database &server, const QString &sql)
        : m_writing(server, started(server, sql), sql)
    {
        // The extra 4096 bytes leave room for the row that carries a chunk past the mark, so that
        // row usually needs no reallocation.
        m_chunk.reserve(kChunk + 4096);
    }

    // Where the fields of the row being written go, each but the first after a tab.
    std::string &row() { return m_chunk; }
    // The size is checked only at a row's end, so a chunk can pass 1 << 20 = 1048576 bytes. For
    // example, 1048000 bytes plus a 700-byte row gives 1048700, and the chunk is sent and cleared.
    void rowEnded()
    {
        m_chunk += '\n';
        if (m_chunk.size() >= kChunk) {
            m_writing.put(m_chunk);
            m_chunk.clear();
        }
    }
    // Sends the last partial chunk, which put skips when empty, then ends the COPY and checks its
    // result.
    void finish()
    {
        m_writing.put(m_chunk);
        m_chunk.clear();
        m_writing.finish();
    }

private:
    static PGconn *started(Database &server, const QString &sql)
    {
        PGconn *connection = idleConnection(server);
        startCopy(server, connection, sql, PGRES_COPY_IN);
        return connection;
    }

    static constexpr std::size_t kChunk = 1 << 20;
    CopyIn m_writing;
    std::string m_chunk;
};

// --- the values in between ---------------------------------------------------------

[[noreturn]] void unreadable(const QString &table, std::string_view field)
{
    // The message carries the offending field or whole row after the table name.
    throw DbError(QStringLiteral("A value the copy cannot read"), {},
                  table + QStringLiteral(": ") + QString::fromUtf8(field.data(), qsizetype(field.size())));
}

// Takes a server value already unescaped from COPY text. Numbers must parse in full: "12a" stops
// at 'a' and throws. The server writes booleans as "t" or "f", and any other text binds 0.
void bindField(sqlite3_stmt *insert, int index, Kind kind, std::string_view text, const QString &table)
{
    int rc = SQLITE_OK;
    switch (kind) {
    case Kind::Integer: {
        qint64 value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            unreadable(table, text);
        rc = sqlite3_bind_int64(insert, index, value);
        break;
    }
    case Kind::Boolean:
        rc = sqlite3_bind_int(insert, index, text == "t" ? 1 : 0);
        break;
    case Kind::Real: {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            unreadable(table, text);
        rc = sqlite3_bind_double(insert, index, value);
        break;
    }
    case Kind::Time:
        // The server may send fractional seconds: "12:30:45.123456" becomes "12:30:45".
        text = text.substr(0, 8); // to the second, as the program keeps times
        [[fallthrough]];
    case Kind::Date: // the server gives days as ISO text, as the file keeps them
    case Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text, since the view points into a buffer freed
        // or reused before the next row.
        rc = sqlite3_bind_text(insert, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        unreadable(table, text);
}

template <typename Number>
void appendNumber(std::string &out, Number value)
{
    // 32 characters hold any 64-bit integer and the shortest round-trip form of a double.
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// A null variant becomes COPY's null marker. Anything else is taken as text, encoded as UTF-8 and
// escaped by store::copytext::appendField.
void appendText(std::string &out, const QVariant &text)
{
    if (text.isNull()) {
        out += "\\N";
        return;
    }
    const QByteArray bytes = text.toString().toUtf8();
    store::copytext::appendField(out, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::string_view columnText(sqlite3_stmt *row, int column)
{
    // The text is fetched before the byte count, the order SQLite asks for so that the count
    // matches the converted text. The view stays valid only while the row is current.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    return std::string_view(text, std::size_t(sqlite3_column_bytes(row, column)));
}

void appendColumnText(std::string &out, sqlite3_stmt *row, int column)
{
    store::copytext::appendField(out, columnText(row, column));
}

// Whether a day or time is kept in the program's own form ("d" a digit), so that it
// goes over as it is: most are, and reading each as a date would cost more than the
// rest of the copy.
bool isCanonical(sqlite3_stmt *row, int column, std::string_view pattern)
{
    const std::string_view text = columnText(row, column);
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i])
            return false;
    return true;
}

// One value of the file as the server's COPY text for a column of `kind`.
void appendValue(std::string &out, sqlite3_stmt *row, int column, Kind kind)
{
    const int type = sqlite3_column_type(row, column);
    if (type == SQLITE_NULL) {
        out += "\\N";
        return;
    }
    switch (kind) {
    case Kind::Integer:
        appendNumber(out, type == SQLITE_INTEGER ? qint64(sqlite3_column_int64(row, column))
                                                 : store::values::toInteger(variantOf(row, column)));
        return;
    case Kind::Boolean:
        out += (type == SQLITE_INTEGER ? sqlite3_column_int64(row, column) != 0
                                       : store::values::toBool(variantOf(row, column)))
            ? 't'
            : 'f';
        return;
    case Kind::Date:
        if (type == SQLITE_TEXT && isCanonical(row, column, "dddd-dd-dd"))
            appendColumnText(out, row, column);
        else
            appendText(out, store::values::fromDate(store::values::toDate(variantOf(row, column))));
        return;
    case Kind::Time:
        if (type == SQLITE_TEXT && isCanonical(row, column, "dd:dd:dd"))
            appendColumnText(out, row, column);
        else
            appendText(out, store::values::fromTime(store::values::toTime(variantOf(row, column))));
        return;
    case Kind::Real: {
        // sqlite3_column_double converts an integer or text value to a double by SQLite's own
        // rules, so every storage class gets here.
        const double value = sqlite3_column_double(row, column);
        if (std::isnan(value))
            out += "NaN";
        else if (std::isinf(value))
            out += value > 0 ? "Infinity" : "-Infinity";
        else
            appendNumber(out, value);
        return;
    }
    case Kind::Text:
        appendColumnText(out, row, column);
        return;
    }
}

// --- the two directions ------------------------------------------------------------

void copyOutOfServer(Database &server, Database &file, const QString &table)
{
    const Layout layout = layoutOf(server, file, table);
    const int width = int(layout.columns.size());
    const QString insertSql = QStringLiteral("insert into ") + store::quotedName(table) + QStringLiteral(" (") + layout.list
        + QStringLiteral(") values (") + QStringList(width, QStringLiteral("?")).join(u',') + u')';
    const Statement insert(file, insertSql);

    const QString sql = QStringLiteral("copy (select ") + layout.list + QStringLiteral(" from ") + store::quotedName(table)
        + QStringLiteral(") to stdout");
    PGconn *connection = idleConnection(server);
    startCopy(server, connection, sql, PGRES_COPY_OUT);
    CopyOut reading(connection);
    std::string scratch;
    char *data = nullptr;
    int length = 0;
    // A blocking read returns a row's length, -1 when the data has ended, or -2 on error. Each
    // buffer is freed by the unique_ptr even when binding throws.
    while ((length = PQgetCopyData(connection, &data, 0)) > 0) {
        const std::unique_ptr<char, decltype(&PQfreemem)> freed(data, &PQfreemem);
        std::string_view row(data, std::size_t(length));
        // Each COPY row ends in a newline, which is not part of its last field.
        if (row.ends_with('\n'))
            row.remove_suffix(1);
        int column = 0;
        for (std::size_t start = 0;; ++column) {
            const std::size_t tab = row.find('\t', start);
            const std::string_view field = row.substr(start, tab == std::string_view::npos ? row.npos : tab - start);
            if (column >= width)
                unreadable(table, row);
            if (field == "\\N")
                sqlite3_bind_null(insert, column + 1);
            else
                bindField(insert, column + 1, layout.columns[column].kind, store::copytext::valueOf(field, scratch), table);
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        if (column + 1 != width)
            unreadable(table, row);
        if (sqlite3_step(insert) != SQLITE_DONE)
            sqliteFailed(file, QStringLiteral("Cannot copy rows"), insertSql);
        // The reset readies the statement for the next row. Each column is rebound per row, since
        // the field count was checked against width.
        sqlite3_reset(insert);
    }
    if (length == -2)
        serverFailed(server, QStringLiteral("Cannot read a table to copy"), sql, nullptr);
    // Marked ended only once the data reached its end, so the destructor does not try to drain a
    // finished copy.
    reading.ended();
    finishCopy(server, connection, sql);
}

// Steps the file's select and writes each row as tab-separated COPY text into the chunk. If a step
// fails, the throw leaves ChunkedCopyIn to end the COPY with an error, so no partial table counts
// on the server.
void copyIntoServer(Database &file, Database &server, const QString &table)
{
    const Layout layout = layoutOf(server, file, table);
    const int width = int(layout.columns.size());
    const QString readSql = QStringLiteral("select ") + layout.list + QStringLiteral(" from ") + store::quotedName(table);
    const Statement read(file, readSql);

    const QString sql = QStringLiteral("copy ") + store::quotedName(table) + QStringLiteral(" (") + layout.list
        + QStringLiteral(") from stdin");
    ChunkedCopyIn writing(server, sql);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        std::string &out = writing.row();
        for (int column = 0; column < width; ++column) {
            if (column > 0)
                out += '\t';
            appendValue(out, read, column, layout.columns[column].kind);
        }
        writing.rowEnded();
    }
    if (rc != SQLITE_DONE)
        sqliteFailed(file, QStringLiteral("Cannot read a table to copy"), readSql);
    writing.finish();
}

// The secondary indexes and triggers of the tables being filled, set aside while the
// rows go in and made again after: an index built over all the rows at once costs a
// fraction of one kept up row by row, and a full-text index is built once instead of
// through its triggers.
class IndexesSetAside
{
public:
    IndexesSetAside(Database &db, const QStringList &tables) : m_db(db)
    {
        if (db.engine() == Engine::SQLite) {
            Query q(db, QStringLiteral("select type, name, sql, lower(tbl_name) from sqlite_master "
                                       "where type in ('index', 'trigger') and sql is not null"));
            q.exec();
            // SQLite's table names are lowered in the query, so tables must hold lowered names to
            // match.
            while (q.next())
                if (tables.contains(q.text(3)))
                    m_made.append({q.text(0), q.text(1), q.text(2)});
            Query fts(db, QStringLiteral("select name from sqlite_master where type = 'table' "
                                         "and lower(sql) like 'create virtual table % using fts5%'"));
            fts.exec();
            while (fts.next())
                m_fullText << fts.text(0);
        } else {
            Query q(db, QStringLiteral(
                "select 'index', i.relname, pg_get_indexdef(i.oid), t.relname from pg_index x "
                "join pg_class i on i.oid = x.indexrelid join pg_class t on t.oid = x.indrelid "
                "where t.relnamespace = current_schema()::regnamespace "
                "and not exists (select 1 from pg_constraint c where c.conindid = i.oid)"));
            q.exec();
            while (q.next())
                if (tables.contains(q.text(3)))
                    m_made.append({q.text(0), q.text(1), q.text(2)});
        }
        for (const Made &made : m_made)
            Query(db, QStringLiteral("drop ") + made.type + u' ' + store::quotedName(made.name)).exec();
    }

    void makeAgain()
    {
        // Each index is sorted whole: in memory where it fits, rather than through many
        // small runs on disk.
        Query(m_db, m_db.engine() == Engine::SQLite ? QStringLiteral("pragma cache_size = -262144")
                                                  : QStringLiteral("set local maintenance_work_mem = '256MB'"))
            .exec();
        for (const Made &made : m_made)
            if (made.type == u"index")
                Query(m_db, made.sql).exec();
        // fts5's 'rebuild' command fills each full-text index from its content at once.
        for (const QString &index : m_fullText)
            Query(m_db, QStringLiteral("insert into ") + store::quotedName(index) + QStringLiteral(" (")
                            + store::quotedName(index) + QStringLiteral(") values ('rebuild')"))
                .exec();
        for (const Made &made : m_made)
            if (made.type == u"trigger")
                Query(m_db, made.sql).exec();
    }

private:
    struct Made
    {
        QString type;
        QString name;
        QString sql;
    };
    Database &m_db;
    QList<Made> m_made;
    QStringList m_fullText;
};

} // namespace

// Returns the lowered names in declared order.
QStringList integerColumns(Database &db, const QString &table)
{
    QStringList names;
    for (const Column &column : columnsOf(db, table))
        if (column.kind == Kind::Integer)
            names << column.name;
    return names;
}

// Only a server-to-file or file-to-server pair is accepted. Rows are added to whatever each target
// table holds. progress is called before each table with its zero-based position: for names [a,
// b], it is called as (a, 0), then (b, 1).
void copy(Database &from, Database &to, const QStringList &names,
          const std::function<void(const QString &table, int index)> &progress)
{
    const bool outOfServer = from.engine() == Engine::PostgreSQL && to.engine() == Engine::SQLite;
    const bool intoServer = from.engine() == Engine::SQLite && to.engine() == Engine::PostgreSQL;
    if (!outOfServer && !intoServer)
        throw DbError(QStringLiteral("Tables are copied between a server and a file only"), {}, {});
    IndexesSetAside setAside(to, names);
    int index = 0;
    for (const QString &table : names) {
        if (progress)
            progress(table, index);
        ++index;
        if (outOfServer)
            copyOutOfServer(from, to, table);
        else
            copyIntoServer(from, to, table);
    }
    setAside.makeAgain();
}

namespace {

// Joins head, the quoted table, the parenthesised list of quoted columns, and then tail.
QString insertList(const QString &table, const QStringList &columns, const char *head, const char *tail)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << store::quotedName(column);
    return QString::fromLatin1(head) + store::quotedName(table) + QStringLiteral(" (") + quoted.join(u',')
        + QString::fromLatin1(tail);
}

// Each row passed to add must hold at least as many values as there are columns, since it is read
// by position.
class ServerRows final : public TableRows
{
public:
    ServerRows(Database &server, const QString &table, const QStringList &columns)
        : m_writing(server, insertList(table, columns, "copy ", ") from stdin"))
        , m_width(int(columns.size()))
    {
    }

    void add(const QVariantList &row) override
    {
        std::string &out = m_writing.row();
        for (int i = 0; i < m_width; ++i) {
            if (i > 0)
                out += '\t';
            const QVariant &value = row.at(i);
            if (value.isNull()) {
                out += "\\N";
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Bool: out += value.toBool() ? 't' : 'f'; break;
            case QMetaType::Int:
            case QMetaType::LongLong: appendNumber(out, value.toLongLong()); break;
            case QMetaType::Double: appendNumber(out, value.toDouble()); break;
            // For example, bytes 01 AB go out as \\x01ab, which COPY reads as \x01ab.
            case QMetaType::QByteArray:
                // bytea's hex form, its backslash doubled for COPY
                out += "\\\\x";
                out += value.toByteArray().toHex().toStdString();
                break;
            default: appendText(out, value);
            }
        }
        m_writing.rowEnded();
    }

    void finish() override { m_writing.finish(); }

private:
    ChunkedCopyIn m_writing;
    int m_width;
};

// m_sql is declared before m_insert, so it is built before the statement is prepared from it. Each
// row is bound, stepped and reset as it comes, so finish has nothing left to do.
class FileRows final : public TableRows
{
public:
    FileRows(Database &file, const QString &table, const QStringList &columns)
        : m_file(file)
        , m_sql(insertList(table, columns, "insert into ", ") values (")
                + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')')
        , m_insert(file, m_sql)
        , m_width(int(columns.size()))
    {
    }

    void add(const QVariantList &row) override
    {
        for (int i = 0; i < m_width; ++i) {
            const QVariant &value = row.at(i);
            const int at = i + 1;
            if (value.isNull()) {
                sqlite3_bind_null(m_insert, at);
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Bool: sqlite3_bind_int(m_insert, at, value.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::LongLong: sqlite3_bind_int64(m_insert, at, value.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(m_insert, at, value.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob64(m_insert, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text64(m_insert, at, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                    SQLITE_UTF8);
            }
            }
        }
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            sqliteFailed(m_file, QStringLiteral("Cannot copy rows"), m_sql);
        sqlite3_reset(m_insert);
    }

    void finish() override {}

private:
    Database &m_file;
    QString m_sql;
    Statement m_insert;
    int m_width;
};

} // namespace

// A server gets a COPY writer, whose finish must be called for its rows to count. Any other engine
// gets a prepared insert.
std::unique_ptr<TableRows> TableRows::into(Database &db, const QString &table, const QStringList &columns)
{
    if (db.engine() == Engine::PostgreSQL)
        return std::make_unique<ServerRows>(db, table, columns);
    return std::make_unique<FileRows>(db, table, columns);
}

void empty(Database &db, const QStringList &names)
{
    // An empty list returns early, since a truncate naming no table is not valid SQL.
    if (names.isEmpty())
        return;
    if (db.engine() == Engine::PostgreSQL) {
        QStringList quotedNames;
        for (const QString &table : names)
            quotedNames << store::quotedName(table);
        // One truncate names all the tables, which PostgreSQL accepts even when they reference
        // each other.
        Query(db, QStringLiteral("truncate table ") + quotedNames.join(u',')).exec();
        return;
    }
    // In SQLite each table is emptied with delete, in the order given.
    for (const QString &table : names)
        Query(db, QStringLiteral("delete from ") + store::quotedName(table)).exec();
}

} // namespace admin::tables
