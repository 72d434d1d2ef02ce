#include "store/Location.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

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

    // Nothing of the text goes into a reason: it may carry a password.
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("not a valid PostgreSQL URL"));
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // Option names are trimmed and lowercased first, so "?Password=x" is refused as well.
    const bool secretOption = std::any_of(items.begin(), items.end(), [](const auto &item) {
        const QString key = item.first.trimmed().toLower();
        return key == u"password" || key == u"sslpassword";
    });
    if (!url.password().isEmpty() || secretOption)
        return fail(QStringLiteral("the URL must not carry a password; put it into the libpq password file (~/.pgpass)"));
    loc.engine = Engine::PostgreSQL;
    loc.host = url.host();
    // When the URL names no port, 5432 is used.
    loc.port = url.port(5432);
    // The path "/shop" gives "shop"; a path of "/" or none gives an empty name, which is refused
    // below.
    loc.database = url.path().mid(1);
    loc.user = url.userName();
    if (loc.database.isEmpty())
        return fail(QStringLiteral("the URL names no database"));
    QStringList options;
    for (const auto &[key, value] : items)
        options << key + u'=' + value;
    // Options are kept fully decoded and joined, e.g. "sslmode=require;connect_timeout=5".
    loc.options = options.join(u';');
    return loc;
}

QString Location::shown(const QString &text)
{
    const auto parsed = parse(text);
    // Text that fails to parse, a URL with a password included, is shown only as this fixed
    // phrase.
    return parsed ? parsed->serverName() : QStringLiteral("the database location given");
}

QString Location::serverName() const
{
    if (engine == Engine::SQLite)
        return filePath;
    // For example "db.local:5432/shop".
    return host + u':' + QString::number(port) + u'/' + database;
}

} // namespace store
