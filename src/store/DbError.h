#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// A failed database operation: what was being done, the statement and the driver's words.
class DbError : public std::runtime_error
{
public:
    enum class Kind { Other, UniqueViolation, Unreachable, NotADatabase, SchemaTooNew };

    DbError(QString operation, QString statement, QString driverText, Kind kind = Kind::Other);

    const QString &operation() const { return m_operation; }
    const QString &statement() const { return m_statement; }
    const QString &driverText() const { return m_driverText; }
    Kind kind() const { return m_kind; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }

    // One readable text for the user or the log: operation, driver text, statement.
    QString message() const;

private:
    QString m_operation;
    QString m_statement;
    QString m_driverText;
    Kind m_kind;
};

} // namespace store
