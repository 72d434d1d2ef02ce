#pragma once

#include "core/Failure.h"

#include <QString>

class QSqlError;

namespace store {

// A failed database operation: what was being done, the statement and the driver's words.
// The user never sees these words (they go to the log); the kind decides what happens.
class DbError : public core::Failure
{
public:
    enum class Kind {
        Other,
        UniqueViolation,
        Busy,                 // another workstation holds the lock for longer than we wait
        SerializationFailure, // the server refused the event to keep concurrent ones consistent
        Deadlock,
        ConnectionLost,       // the server dropped the connection, or never answered
        Unreachable,          // the database could not be opened
        NotADatabase,
        SchemaTooNew,
        // Refusals of a database the program must not work on; they carry a text for the user.
        UnsuitableServer,     // its encoding or collation would break case-insensitive look-ups
        Missing,              // no database file where it should be
        ReadOnly,             // the file cannot be written
        ForeignDatabase,      // it holds another program's tables
    };

    // `userText`: what the user is told, in their words and without SQL, where the
    // failure is a refusal the user can act on; empty otherwise.
    DbError(QString operation, QString statement, QString driverText, Kind kind = Kind::Other, QString userText = {});

    // The kind of a driver's error: SQLite's extended result codes, PostgreSQL's SQLSTATE.
    static Kind kindOf(const QSqlError &error);
    // The same from the code alone (an extended result code or a SQLSTATE);
    // `connectionError`: the client found the connection itself failing.
    static Kind kindOf(const QString &code, bool connectionError);

    const QString &operation() const { return m_operation; }
    const QString &statement() const { return m_statement; }
    const QString &driverText() const { return m_driverText; }
    Kind kind() const { return m_kind; }
    const QString &userText() const { return m_userText; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }
    // Running the whole event again may succeed: it lost only a race with another one.
    bool isRetryable() const
    {
        return m_kind == Kind::Busy || m_kind == Kind::SerializationFailure || m_kind == Kind::Deadlock;
    }
    bool connectionLost() const override { return m_kind == Kind::ConnectionLost; }
    bool busy() const override { return isRetryable(); }

    // One readable text for the log: operation, driver text, statement.
    QString message() const;
    // The same without the statement, for a message the user may be shown.
    QString summary() const;

private:
    QString m_operation;
    QString m_statement;
    QString m_driverText;
    Kind m_kind;
    QString m_userText;
};

} // namespace store
