#include "store/Query.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Values.h"

#include <QSqlError>
#include <QSqlRecord>

namespace store {

Query::Query(Database &db, const QString &sql)
    : m_db(db)
    , m_sql(sql)
{
}

Query::~Query()
{
    if (m_lease)
        Database::releaseStatement(*m_lease);
}

QSqlQuery &Query::prepared()
{
    if (m_query)
        return *m_query;
    m_db.reconnectIfLost();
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

Query &Query::bindVariant(const QString &placeholder, const QVariant &value)
{
    prepared().bindValue(placeholder, value);
    return *this;
}

Query &Query::bind(const QString &placeholder, const QString &value)
{
    return bindVariant(placeholder, value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value));
}

Query &Query::bind(const QString &placeholder, qint64 value) { return bindVariant(placeholder, qlonglong(value)); }
Query &Query::bind(const QString &placeholder, bool value) { return bindVariant(placeholder, value); }
Query &Query::bind(const QString &placeholder, core::Money value) { return bindVariant(placeholder, values::fromMoney(value)); }
Query &Query::bind(const QString &placeholder, core::Rate value) { return bindVariant(placeholder, values::fromRate(value)); }
Query &Query::bind(const QString &placeholder, const QDate &value) { return bindVariant(placeholder, values::fromDate(value)); }
Query &Query::bind(const QString &placeholder, const QTime &value) { return bindVariant(placeholder, values::fromTime(value)); }
Query &Query::bindNull(const QString &placeholder) { return bindVariant(placeholder, QVariant(QMetaType::fromType<QString>())); }

Query &Query::exec()
{
    if (!m_query) {
        m_db.reconnectIfLost();
        m_own = std::make_unique<QSqlQuery>(m_db.connection());
        m_own->setForwardOnly(true);
        m_query = m_own.get();
        m_direct = true;
    }
    if (m_db.m_failingStatement > 0) [[unlikely]] {
        if (--m_db.m_failingStatement == 0)
            throw DbError(QStringLiteral("A database statement failed"), m_sql, QStringLiteral("injected failure"));
    }
    const bool ok = m_direct ? m_query->exec(m_sql) : m_query->exec();
    if (!ok)
        throw DbError(QStringLiteral("A database statement failed"), m_sql, m_query->lastError().text(),
                      m_db.failureKind(m_query->lastError()));
    m_ran = true;
    return *this;
}

bool Query::next() { return m_ran && m_query->next(); }

QVariant Query::value(int column) const { return m_query->value(column); }
QVariant Query::value(const QString &columnName) const { return m_query->value(columnName); }
bool Query::isNull(int column) const { return m_query->isNull(column); }
QString Query::text(int column) const { return m_query->value(column).toString(); }
qint64 Query::integer(int column) const { return values::toInteger(m_query->value(column)); }
core::Money Query::money(int column) const { return values::toMoney(m_query->value(column)); }
core::Rate Query::rate(int column) const { return values::toRate(m_query->value(column)); }
QDate Query::date(int column) const { return values::toDate(m_query->value(column)); }
QTime Query::time(int column) const { return values::toTime(m_query->value(column)); }
bool Query::boolean(int column) const { return values::toBool(m_query->value(column)); }

int Query::rowsAffected() const { return m_query->numRowsAffected(); }

} // namespace store
