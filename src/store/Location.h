#pragma once

#include <QString>
#include <optional>

namespace store {

enum class Engine { SQLite, PostgreSQL };

// Where a database lives, read from one location string: a file path means the
// embedded SQLite engine, a "postgresql://user@host:port/database" URL a shared server.
struct Location
{
    Engine engine = Engine::SQLite;
    QString filePath;   // SQLite
    QString host;       // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString options;    // extra libpq connection options, "key=value;key=value"

    // Refuses a URL that carries a password, after the user name or as an option:
    // passwords come from libpq's password file. The reason never repeats the text.
    static std::optional<Location> parse(const QString &text, QString *why = nullptr);
    static bool looksLikeServerUrl(const QString &text);
    // The location for a message: the file or "host:port/database", never a secret
    // (a location that cannot be read is not repeated at all).
    static QString shown(const QString &text);

    // "host:port/database", for messages.
    QString serverName() const;
};

} // namespace store
