#include "store/Location.h"

#include <QUrl>
#include <QUrlQuery>

namespace store {

bool Location::looksLikeServerUrl(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<Location> Location::parse(const QString &text, QString *why)
{
    const auto fail = [why](const QString &reason) -> std::optional<Location> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fail(QStringLiteral("no database location given"));

    Location loc;
    if (!looksLikeServerUrl(t)) {
        loc.engine = Engine::SQLite;
        loc.filePath = t;
        return loc;
    }

    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("not a valid PostgreSQL URL: ") + t);
    if (!url.password().isEmpty())
        return fail(QStringLiteral("the URL must not carry a password; put it into the libpq password file (~/.pgpass)"));
    loc.engine = Engine::PostgreSQL;
    loc.host = url.host();
    loc.port = url.port(5432);
    loc.database = url.path().mid(1);
    loc.user = url.userName();
    if (loc.database.isEmpty())
        return fail(QStringLiteral("the URL names no database: ") + t);
    QStringList options;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options << key + u'=' + value;
    loc.options = options.join(u';');
    return loc;
}

QString Location::serverName() const
{
    if (engine == Engine::SQLite)
        return filePath;
    return host + u':' + QString::number(port) + u'/' + database;
}

} // namespace store
