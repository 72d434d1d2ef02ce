#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "store/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>
#include <memory>
#include <vector>

struct pg_result;

namespace store {

// A statement with bound values only: the text is fixed in the code, every value
// travels as a parameter. A statement with values is prepared once per connection and
// reused; one without (DDL, locks, pragmas) runs as it stands. Failures throw DbError
// with the statement and the driver's text. SQLite runs through Qt's driver; PostgreSQL
// through libpq on the same connection (see Database::serverStatement()), its rows read
// as the same values.
class Query
{
public:
    Query(Database &db, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &bind(const QString &placeholder, const QString &value);
    Query &bind(const QString &placeholder, const char *value) { return bind(placeholder, QString::fromUtf8(value)); }
    Query &bind(const QString &placeholder, qint64 value);
    Query &bind(const QString &placeholder, int value) { return bind(placeholder, qint64(value)); }
    Query &bind(const QString &placeholder, bool value);
    Query &bind(const QString &placeholder, core::Money value);
    Query &bind(const QString &placeholder, core::Rate value);
    Query &bind(const QString &placeholder, const QDate &value);
    Query &bind(const QString &placeholder, const QTime &value);
    Query &bindNull(const QString &placeholder);

    // Runs the statement; throws DbError on failure.
    Query &exec();
    // The next row of what exec() returned; a statement that has not run has no rows.
    bool next();

    // Column reads of the current row; NULL reads as empty, zero, false or invalid.
    QVariant value(int column) const;
    QVariant value(const QString &columnName) const; // names match case-insensitively
    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    core::Money money(int column) const;
    core::Rate rate(int column) const;
    QDate date(int column) const;
    QTime time(int column) const;
    bool boolean(int column) const;

    int rowsAffected() const;
    const QString &sql() const { return m_sql; }

private:
    Query &bindVariant(const QString &placeholder, const QVariant &value);
    QSqlQuery &prepared();
    void prepareOnServer();
    void execOnServer();
    bool runsOnServer() const { return m_db.engine() == Engine::PostgreSQL; }

    Database &m_db;
    QString m_sql;
    QSqlQuery *m_query = nullptr; // the statement that ran or will run
    std::shared_ptr<Database::CachedStatement> m_lease; // borrowed from the connection's cache
    std::unique_ptr<QSqlQuery> m_own;
    bool m_direct = false;        // runs without values, not prepared
    bool m_ran = false;

    // PostgreSQL
    struct ResultDeleter { void operator()(pg_result *result) const; };
    std::shared_ptr<const ServerStatement> m_statement;
    std::vector<QByteArray> m_values; // one for each $n of the statement
    std::vector<bool> m_nulls;
    std::unique_ptr<pg_result, ResultDeleter> m_result;
    int m_row = -1;
    mutable QStringList m_columns; // the result's column names, read when first asked for
};

} // namespace store
