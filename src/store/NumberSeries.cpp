/*
 * Uses each series' enum number, 1 to 4, as its advisory lock key.
 */
#include "store/NumberSeries.h"

#include "store/AdvisoryLock.h"

namespace store {

void lockNumberSeries(Database &db, NumberSeries series)
{
    lockUntilTransactionEnds(db, static_cast<qint64>(series));
}

} // namespace store
