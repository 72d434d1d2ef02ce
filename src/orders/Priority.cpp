/*
 * Turns a priority into a proposed promised date, and keeps a user-chosen promised date from lying
 * before today.
 */
#include "orders/Priority.h"

namespace orders {

QDate promisedDate(const QDate &receptionDay, Priority priority)
{
    return receptionDay.addDays(promisedAfterDays(priority));
}

QDate allowedPromisedDate(const QDate &chosen, const QDate &today)
{
    if (!chosen.isValid() || chosen < today)
        return today;
    return chosen;
}

} // namespace orders
