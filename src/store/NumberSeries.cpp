#include "store/NumberSeries.h"

#include "store/Database.h"
#include "store/Query.h"

namespace store {

void lockNumberSeries(Database &db, NumberSeries series)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    // A key of our own range, so that other programs' advisory locks do not collide with it.
    constexpr qint64 kBase = 0x5645440000LL;
    Query q(db, QStringLiteral("select pg_advisory_xact_lock(:key)"));
    q.bind(QStringLiteral(":key"), kBase + static_cast<qint64>(series)).exec();
    while (q.next()) {
    }
}

} // namespace store
