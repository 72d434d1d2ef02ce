#include "orders/ReturningClients.h"

#include "core/PhoneNumber.h"
#include "store/Database.h"
#include "store/Query.h"

#include <QSet>

namespace orders {

ReturningClients::ReturningClients(store::Database &db)
    : m_db(db)
{
}

QString ReturningClients::lookUpStatement()
{
    // Keys are digits: every key that begins with the typed ones lies between them and
    // the same followed by ":", the character after "9".
    return QStringLiteral("select clientNames, clientAdres, clientPhones, idPor, PorDate from porychka "
                          "where phoneKey >= :from and phoneKey < :until order by phoneKey desc, idPor desc limit :limit");
}

QList<KnownClient> ReturningClients::find(const QString &typedPhone, int limit)
{
    const QString key = core::phoneKey(typedPhone);
    if (key.size() < kShortestTyped || limit <= 0)
        return {};
    store::Query q(m_db, lookUpStatement());
    q.bind(QStringLiteral(":from"), key).bind(QStringLiteral(":until"), key + u':').bind(QStringLiteral(":limit"), kOrdersRead).exec();
    QList<KnownClient> found;
    while (q.next())
        found.append({q.text(0).trimmed(), q.text(1).trimmed(), q.text(2).trimmed(), q.integer(3), q.date(4)});
    // Newest first over all the numbers found, each client once.
    std::stable_sort(found.begin(), found.end(),
                     [](const KnownClient &a, const KnownClient &b) { return a.lastOrder > b.lastOrder; });
    QList<KnownClient> clients;
    QSet<QString> seen;
    for (const KnownClient &c : found) {
        if (c.name.isEmpty())
            continue;
        // The same client with the number typed another way is the same client.
        const QString who = c.name.toCaseFolded() + u'\n' + c.address.toCaseFolded() + u'\n' + core::firstPhoneKey(c.phones);
        if (seen.contains(who))
            continue;
        seen.insert(who);
        clients.append(c);
        if (clients.size() == limit)
            break;
    }
    return clients;
}

} // namespace orders
