#include "desk/HandOverProtocols.h"

#include "core/Clock.h"
#include "store/Database.h"
#include "store/NumberSeries.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace desk {

HandOverProtocols::HandOverProtocols(store::Database &db, const core::Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

core::Result<qint64> HandOverProtocols::number(const QList<qint64> &rows)
{
    const auto refused = [](const QString &text) {
        return core::DomainError{text, QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
    };
    if (rows.isEmpty())
        return refused(QStringLiteral("Няма избрани поръчки за протокол!"));
    return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
        store::Transaction t(m_db);
        store::lockNumberSeries(m_db, store::NumberSeries::Protocols);
        store::Query max(m_db, QStringLiteral("select coalesce(max(ProtNo), 0) from Protocols"));
        max.exec();
        const qint64 n = (max.next() ? max.integer(0) : 0) + 1;
        const QDate today = m_clock.today();
        for (const qint64 id : rows) {
            store::Query numbered(m_db, QStringLiteral("update Protocols set ProtNo = :n, protDate = :day "
                                                       "where id = :id and ProtNo = 0"));
            numbered.bind(QStringLiteral(":n"), n).bind(QStringLiteral(":day"), today).bind(QStringLiteral(":id"), id);
            if (numbered.exec().rowsAffected() != 1)
                return refused(QStringLiteral("Някоя от поръчките вече е включена в протокол от друго работно място!"));
        }
        t.commit();
        return n;
    });
}

} // namespace desk
