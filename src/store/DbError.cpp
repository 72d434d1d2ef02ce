#include "store/DbError.h"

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

DbError::DbError(QString operation, QString statement, QString driverText, Kind kind)
    : std::runtime_error(compose(operation, statement, driverText).toStdString())
    , m_operation(std::move(operation))
    , m_statement(std::move(statement))
    , m_driverText(std::move(driverText))
    , m_kind(kind)
{
}

QString DbError::message() const
{
    return compose(m_operation, m_statement, m_driverText);
}

} // namespace store
