#include "store/DbError.h"

#include <QSqlError>

namespace store {

namespace {
QString compose(const QString &operation, const QString &statement, const QString &driverText)
{
    QString text = operation;
    if (!driverText.isEmpty())
        text += QStringLiteral(": ") + driverText;
    if (!statement.isEmpty())
        text += QStringLiteral("\n") + statement;
    return text;
}
} // namespace

DbError::DbError(QString operation, QString statement, QString driverText, Kind kind, QString userText)
    : core::Failure(compose(operation, statement, driverText))
    , m_operation(std::move(operation))
    , m_statement(std::move(statement))
    , m_driverText(std::move(driverText))
    , m_kind(kind)
    , m_userText(std::move(userText))
{
}

DbError::Kind DbError::kindOf(const QSqlError &error)
{
    return kindOf(error.nativeErrorCode(), error.type() == QSqlError::ConnectionError);
}

DbError::Kind DbError::kindOf(const QString &code, bool connectionError)
{
    // SQLite: SQLITE_CONSTRAINT_UNIQUE, SQLITE_CONSTRAINT_PRIMARYKEY; PostgreSQL: unique_violation
    if (code == u"2067" || code == u"1555" || code == u"23505")
        return Kind::UniqueViolation;
    // SQLite: SQLITE_BUSY and SQLITE_LOCKED with their extended codes (the low byte is
    // the primary code; SQLSTATEs always have five characters); PostgreSQL:
    // lock_not_available
    bool numeric = false;
    const int sqliteCode = code.size() < 5 ? code.toInt(&numeric) : 0;
    if ((numeric && ((sqliteCode & 0xff) == 5 || (sqliteCode & 0xff) == 6)) || code == u"55P03")
        return Kind::Busy;
    if (code == u"40001")
        return Kind::SerializationFailure;
    if (code == u"40P01")
        return Kind::Deadlock;
    // PostgreSQL: connection exceptions (08...), the server shutting down or the
    // session terminated (57P01-57P03); the driver also reports a connection error
    // with no code when the socket is gone.
    if (code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03"
        || connectionError)
        return Kind::ConnectionLost;
    return Kind::Other;
}

QString DbError::message() const
{
    return compose(m_operation, m_statement, m_driverText);
}

QString DbError::summary() const
{
    return compose(m_operation, {}, m_driverText);
}

} // namespace store
