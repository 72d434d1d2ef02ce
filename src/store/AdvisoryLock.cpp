#include "store/AdvisoryLock.h"

#include "store/Database.h"
#include "store/Query.h"

namespace store {

void lockUntilTransactionEnds(Database &db, qint64 key)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    // A key of our own range, so that other programs' advisory locks do not collide with it.
    constexpr qint64 kBase = 0x5645440000LL;
    Query q(db, QStringLiteral("select pg_advisory_xact_lock(:key)"));
    q.bind(QStringLiteral(":key"), kBase + key).exec();
    while (q.next()) {
    }
}

} // namespace store
