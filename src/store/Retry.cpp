#include "store/Retry.h"

#include "store/Database.h"

#include <QRandomGenerator>
#include <QThread>

namespace store::detail {

bool pauseBeforeRetry(const Database &db, const DbError &failure, int attempt)
{
    if (db.inTransaction() || !failure.isRetryable() || attempt >= kEventAttempts)
        return false;
    // 10, 20, 40, 80 ms, each with a little of chance added, so that two workstations
    // that collided do not start again in step.
    const unsigned long pause = (10UL << (attempt - 1)) + QRandomGenerator::global()->bounded(10);
    QThread::msleep(pause);
    return true;
}

} // namespace store::detail
