#include "ReferenceData.h"

#include "BenchSupport.h"
#include "ReferenceRows.h"

#include "store/CopyText.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QStandardPaths>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace bench::reference {

namespace {

// What the data set is made of: the schema it was made with and the generator's version.
QString key()
{
    return QStringLiteral("s%1_d%2").arg(store::schemaMigrations().back().version).arg(kDataVersion);
}

std::string columnList(const char *table, std::initializer_list<const char *> columns)
{
    std::string list = std::string(table) + " (";
    for (const char *column : columns)
        list.append(column).append(", ");
    list.resize(list.size() - 2);
    return list + ")";
}

// A prepared insert stepped once a row, inside the caller's transaction.
class SqliteSink : public RowSink
{
public:
    explicit SqliteSink(sqlite3 *db)
        : m_db(db)
    {
    }
    ~SqliteSink() override { sqlite3_finalize(m_insert); }

    void start(const char *table, std::initializer_list<const char *> columns) override
    {
        std::string sql = "insert into " + columnList(table, columns) + " values (";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += i ? ", ?" : "?";
        sql += ")";
        sqliteCheck(m_db, sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_insert, nullptr));
        m_columns = int(columns.size());
    }

    void add(const Row &row) override
    {
        if (int(row.size()) != m_columns)
            throw std::runtime_error("a reference row does not match its columns: " + std::string(sqlite3_sql(m_insert)));
        for (int i = 0; i < m_columns; ++i) {
            const Row::Field &f = row[size_t(i)];
            switch (f.kind) {
            case Row::Field::Kind::Null:
                sqlite3_bind_null(m_insert, i + 1);
                break;
            case Row::Field::Kind::Integer:
                sqlite3_bind_int64(m_insert, i + 1, f.integer);
                break;
            case Row::Field::Kind::Text:
                sqlite3_bind_text(m_insert, i + 1, f.text.data(), int(f.text.size()), SQLITE_STATIC);
                break;
            }
        }
        sqliteCheck(m_db, sqlite3_step(m_insert));
        sqlite3_reset(m_insert);
    }

    void finish() override
    {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_insert = nullptr;
    int m_columns = 0;
};

// COPY in text format, the server's own bulk load.
class PostgresSink : public RowSink
{
public:
    explicit PostgresSink(PGconn *conn)
        : m_conn(conn)
    {
    }

    void start(const char *table, std::initializer_list<const char *> columns) override
    {
        const std::string sql = "copy " + columnList(table, columns) + " from stdin";
        PGresult *r = PQexec(m_conn, sql.c_str());
        const bool ready = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ready)
            throw std::runtime_error(sql + ": " + PQerrorMessage(m_conn));
    }

    void add(const Row &row) override
    {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                m_buffer += '\t';
            const Row::Field &f = row[i];
            if (f.kind == Row::Field::Kind::Null) {
                m_buffer += "\\N";
            } else if (f.kind == Row::Field::Kind::Integer) {
                char digits[24];
                m_buffer.append(digits, std::to_chars(digits, digits + sizeof digits, f.integer).ptr);
            } else {
                store::copytext::appendField(m_buffer, f.text);
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() > (1 << 20))
            flush();
    }

    void finish() override
    {
        flush();
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            throw std::runtime_error(PQerrorMessage(m_conn));
        std::string failure;
        while (PGresult *r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                failure = PQresultErrorMessage(r);
            PQclear(r);
        }
        if (!failure.empty())
            throw std::runtime_error(failure);
    }

private:
    void flush()
    {
        if (PQputCopyData(m_conn, m_buffer.data(), int(m_buffer.size())) != 1)
            throw std::runtime_error(PQerrorMessage(m_conn));
        m_buffer.clear();
    }

    PGconn *m_conn;
    std::string m_buffer;
};

void pgExec(PGconn *conn, const char *sql)
{
    postgresCheck(conn, PQexec(conn, sql));
}

// Making the data set takes minutes: say so, and how long it took.
template<typename Make>
void making(const QString &where, Make make)
{
    std::fprintf(stderr, "Making the reference data set (once) in %s ...\n", qPrintable(where));
    QElapsedTimer clock;
    clock.start();
    make();
    std::fprintf(stderr, "... made in %.0f s\n", double(clock.elapsed()) / 1000);
}

void removeSqlite(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void makeSqlite(const QString &path)
{
    auto db = openMigrated(path);
    const QVariant handle = db->connection().driver()->handle();
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    // The rows go in on the store's own connection, whose Unicode lower() the expression
    // indexes must be built with. No journal while loading: a failed file is thrown away.
    sqliteExec(sqlite, "pragma journal_mode = off; pragma synchronous = off; pragma cache_size = -1000000");
    {
        store::Transaction t(*db);
        SqliteSink sink(sqlite);
        generate(sink);
        t.commit();
    }
    // As the program leaves its file: write-ahead log, and no statistics of the planner.
    sqliteExec(sqlite, "pragma journal_mode = wal");
}

} // namespace

QString sqliteFile()
{
    static const QString file = [] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/vedrina-bench");
        const QString path = folder + QStringLiteral("/reference_") + key() + QStringLiteral(".sv");
        if (QFileInfo::exists(path))
            return path;
        QDir().mkpath(folder);
        // Made under a name of this run's own and renamed once whole, so that a run
        // stopped half-way or one running alongside never meets a part-made file.
        const QString partial = path + QStringLiteral(".partial-") + QString::number(QCoreApplication::applicationPid());
        removeSqlite(partial);
        try {
            making(path, [&] { makeSqlite(partial); });
        } catch (...) {
            removeSqlite(partial);
            throw;
        }
        if (!QFile::rename(partial, path)) {
            removeSqlite(partial);
            if (!QFileInfo::exists(path))
                throw std::runtime_error("cannot keep the reference data set at " + path.toStdString());
        }
        return path;
    }();
    return file;
}

QString sqliteCopy(const QString &path)
{
    const QString source = sqliteFile();
    removeSqlite(path);
    std::filesystem::copy_file(source.toStdString(), path.toStdString());
    // Written through before it is used: the kernel writing back a gigabyte in the
    // background would otherwise slow whichever benchmark runs first on the copy.
    if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return path;
}

void copyToPostgres(const QString &server, const QString &name)
{
    const QString reference = QStringLiteral("vedrina_bench_reference_") + key();
    const QString url = databaseUrl(server, reference);
    auto admin = store::Database::open(server);
    // One run at a time checks, makes and copies: a copy fails while anyone else is
    // connected to the database it copies. The lock goes with the connection.
    constexpr qint64 kLock = 0x5645440100LL;
    store::Query lock(*admin, QStringLiteral("select pg_advisory_lock(:key)"));
    lock.bind(QStringLiteral(":key"), kLock).exec();
    lock.next();

    store::Query exists(*admin, QStringLiteral("select 1 from pg_database where datname = :name"));
    exists.bind(QStringLiteral(":name"), reference).exec();
    bool complete = false;
    if (exists.next()) {
        PGconn *conn = connectBarePostgres(url);
        PGresult *r = PQexec(conn, "select to_regclass('bench_reference_complete') is not null");
        complete = PQresultStatus(r) == PGRES_TUPLES_OK && PQgetvalue(r, 0, 0)[0] == 't';
        PQclear(r);
        PQfinish(conn);
        if (!complete)
            runOnServer(server, QStringLiteral("drop database ") + reference + QStringLiteral(" with (force)"));
    }
    if (!complete) {
        making(server + QStringLiteral(" as ") + reference, [&] {
            runOnServer(server, QStringLiteral("create database ") + reference);
            openMigrated(url);
            PGconn *conn = connectBarePostgres(url);
            try {
                pgExec(conn, "begin");
                PostgresSink sink(conn);
                generate(sink);
                // Written last, in the same transaction: its presence says the rest is whole.
                pgExec(conn, "create table bench_reference_complete ()");
                pgExec(conn, "commit");
                // Frozen and with statistics, so that no copy writes hint bits on its first reads.
                pgExec(conn, "vacuum (freeze, analyze)");
            } catch (...) {
                PQfinish(conn);
                throw;
            }
            PQfinish(conn);
        });
    }
    // A file copy: logging a copy of the whole data set would take far longer.
    runOnServer(server, QStringLiteral("create database ") + name + QStringLiteral(" template ") + reference
                            + QStringLiteral(" strategy file_copy"));
}

} // namespace bench::reference
