/*
 * Runs one SQL statement on either engine. On SQLite it goes through a QSqlQuery: one leased from
 * the Database's statement cache, or one prepared here, or, when nothing was bound, one that runs
 * the text directly. On PostgreSQL it goes through libpq: bound values are kept as text, one per
 * $n holder, and the PGresult is kept for reading rows. The first bind prepares the statement, so
 * every bind must come before exec(). After exec(), next() walks the rows while value() and the
 * typed readers convert the current one.
 */
#include "store/Query.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/ServerFailure.h"
#include "store/Values.h"

#include <QSqlError>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace store {

namespace {

const QString kStatementFailed = QStringLiteral("A database statement failed");

// A bound value in the text form the server reads for any parameter type.
QByteArray serverText(const QVariant &value)
{
    // Booleans go as true/false and 64-bit integers as decimal digits (42 becomes "42"). Every
    // other type goes as its QString form in UTF-8.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    default:
        return value.toString().toUtf8();
    }
}

} // namespace

// Frees the result whenever m_result is reset or the Query is destroyed.
void Query::ResultDeleter::operator()(pg_result *result) const { PQclear(result); }

Query::Query(Database &db, const QString &sql)
    : m_db(db)
    , m_sql(sql)
{
}

Query::~Query()
{
    // Only a leased statement goes back to the cache; m_own frees itself.
    if (m_lease)
        Database::releaseStatement(*m_lease);
}

QSqlQuery &Query::prepared()
{
    // Later binds reuse the statement prepared by the first one.
    if (m_query)
        return *m_query;
    m_db.reconnectIfLost();
    // A statement from the cache is tried first. On a miss, a private forward-only query is
    // prepared, and a failure throws DbError with Database's failure kind.
    if (auto cached = m_db.leaseStatement(m_sql)) {
        m_lease = std::move(cached);
        m_query = &m_lease->query;
        return *m_query;
    }
    m_own = std::make_unique<QSqlQuery>(m_db.connection());
    m_own->setForwardOnly(true);
    if (!m_own->prepare(m_sql))
        throw DbError(QStringLiteral("Cannot prepare a statement"), m_sql, m_own->lastError().text(),
                      m_db.failureKind(m_own->lastError()));
    m_query = m_own.get();
    return *m_query;
}

void Query::prepareOnServer()
{
    m_db.reconnectIfLost();
    m_statement = m_db.serverStatement(m_sql);
    const auto count = size_t(m_statement->holders.size());
    m_values.assign(count, QByteArray());
    // Sized to the holder count, so index i always matches holder i.
    m_nulls.assign(count, true); // a placeholder never bound reads NULL
}

Query &Query::bindVariant(const QString &placeholder, const QVariant &value)
{
    if (!runsOnServer()) {
        prepared().bindValue(placeholder, value);
        return *this;
    }
    if (!m_statement)
        prepareOnServer();
    const bool null = value.isNull();
    const QByteArray text = null ? QByteArray() : serverText(value);
    const QStringList &holders = m_statement->holders;
    // A name used at several $n positions fills each of them. A name not among the holders changes
    // nothing.
    for (qsizetype i = 0; i < holders.size(); ++i) {
        if (holders[i] == placeholder) {
            m_values[size_t(i)] = text;
            m_nulls[size_t(i)] = null;
        }
    }
    return *this;
}

Query &Query::bind(const QString &placeholder, const QString &value)
{
    // A null QString is sent as an empty string, so only bindNull() stores NULL.
    return bindVariant(placeholder, value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value));
}

Query &Query::bind(const QString &placeholder, qint64 value) { return bindVariant(placeholder, qlonglong(value)); }
Query &Query::bind(const QString &placeholder, bool value) { return bindVariant(placeholder, value); }
Query &Query::bind(const QString &placeholder, core::Money value) { return bindVariant(placeholder, values::fromMoney(value)); }
Query &Query::bind(const QString &placeholder, core::Rate value) { return bindVariant(placeholder, values::fromRate(value)); }
Query &Query::bind(const QString &placeholder, const QDate &value) { return bindVariant(placeholder, values::fromDate(value)); }
Query &Query::bind(const QString &placeholder, const QTime &value) { return bindVariant(placeholder, values::fromTime(value)); }
// A null QVariant of string type makes isNull() true, which reaches the server as NULL.
Query &Query::bindNull(const QString &placeholder) { return bindVariant(placeholder, QVariant(QMetaType::fromType<QString>())); }

Query &Query::exec()
{
    if (runsOnServer()) {
        execOnServer();
        return *this;
    }
    // Reaching here without any bind means the text runs unprepared, and m_direct records that.
    if (!m_query) {
        m_db.reconnectIfLost();
        m_own = std::make_unique<QSqlQuery>(m_db.connection());
        m_own->setForwardOnly(true);
        m_query = m_own.get();
        m_direct = true;
    }
    // Counts statements down across the connection. A value of 3 lets two statements run and makes
    // the third throw without running.
    if (m_db.m_failingStatement > 0) [[unlikely]] {
        if (--m_db.m_failingStatement == 0)
            throw DbError(kStatementFailed, m_sql, QStringLiteral("injected failure"));
    }
    const bool ok = m_direct ? m_query->exec(m_sql) : m_query->exec();
    if (!ok)
        throw DbError(kStatementFailed, m_sql, m_query->lastError().text(), m_db.failureKind(m_query->lastError()));
    m_ran = true;
    return *this;
}

void Query::execOnServer()
{
    if (!m_statement) {
        m_db.reconnectIfLost();
        m_direct = true;
    }
    if (m_db.m_failingStatement > 0) [[unlikely]] {
        if (--m_db.m_failingStatement == 0)
            throw DbError(kStatementFailed, m_sql, QStringLiteral("injected failure"));
    }
    // Clears the previous run, so a re-executed statement starts again before its first row with
    // fresh column names.
    m_result.reset();
    m_row = -1;
    m_columns.clear();
    m_ran = false;
    PGconn *connection = m_db.serverHandle();
    if (!connection)
        throw serverFailure(m_db, kStatementFailed, m_sql, nullptr);
    PGresult *result = nullptr;
    if (m_direct) {
        result = PQexec(connection, m_sql.toUtf8().constData());
    } else {
        // prepared on a connection that has since been replaced: prepared again here
        if (m_statement->connection != m_db.connectionNumber())
            m_statement = m_db.serverStatement(m_sql);
        // A NULL value is passed as a null pointer. All values travel in text format, and the
        // result comes back as text (last argument 0).
        const int count = int(m_values.size());
        std::vector<const char *> values(m_values.size());
        for (size_t i = 0; i < m_values.size(); ++i)
            values[i] = m_nulls[i] ? nullptr : m_values[i].constData();
        result = m_statement->name.isEmpty()
            ? PQexecParams(connection, m_statement->text.constData(), count, nullptr, values.data(), nullptr, nullptr, 0)
            : PQexecPrepared(connection, m_statement->name.constData(), count, values.data(), nullptr, nullptr, 0);
    }
    m_result.reset(result);
    const ExecStatusType status = PQresultStatus(result);
    // An empty statement counts as success, along with commands and row sets.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        // The error is built before the reset because serverFailure reads the result.
        DbError failure = serverFailure(m_db, kStatementFailed, m_sql, result);
        m_result.reset();
        throw failure;
    }
    m_ran = true;
}

bool Query::next()
{
    if (!runsOnServer())
        return m_ran && m_query->next();
    if (!m_ran || !m_result)
        return false;
    const int rows = PQntuples(m_result.get());
    // m_row starts at -1. With 2 rows, calls move it to 0, then 1, then park it at 2 and return
    // false; later calls stay false.
    if (m_row + 1 < rows) {
        ++m_row;
        return true;
    }
    m_row = rows;
    return false;
}

QVariant Query::value(int column) const
{
    if (runsOnServer())
        return serverValue(m_result.get(), m_row, column);
    return m_query->value(column);
}

QVariant Query::value(const QString &columnName) const
{
    if (!runsOnServer())
        return m_query->value(columnName);
    if (!m_result)
        return {};
    // Names are read once per result and then searched linearly; the first case-insensitive match
    // wins.
    if (m_columns.isEmpty()) {
        const int count = PQnfields(m_result.get());
        for (int i = 0; i < count; ++i)
            m_columns.append(QString::fromUtf8(PQfname(m_result.get(), i)));
    }
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(columnName, Qt::CaseInsensitive) == 0)
            return value(int(i));
    return {};
}

bool Query::isNull(int column) const
{
    if (!runsOnServer())
        return m_query->isNull(column);
    // Before the first next(), or after the last row, the column reads as NULL.
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result.get()))
        return true;
    return PQgetisnull(m_result.get(), m_row, column) != 0;
}

QString Query::text(int column) const { return value(column).toString(); }
qint64 Query::integer(int column) const { return values::toInteger(value(column)); }
core::Money Query::money(int column) const { return values::toMoney(value(column)); }
core::Rate Query::rate(int column) const { return values::toRate(value(column)); }
QDate Query::date(int column) const { return values::toDate(value(column)); }
QTime Query::time(int column) const { return values::toTime(value(column)); }
bool Query::boolean(int column) const { return values::toBool(value(column)); }

int Query::rowsAffected() const
{
    if (!runsOnServer())
        return m_query->numRowsAffected();
    // PQcmdTuples gives an empty string for commands without a count, which toInt() turns into 0;
    // -1 means no result.
    return m_result ? QByteArray(PQcmdTuples(m_result.get())).toInt() : -1;
}

} // namespace store
