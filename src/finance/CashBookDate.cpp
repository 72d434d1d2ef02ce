/*
 * Refuses a hand posting when the newest `kasa` date is later than the given day.
 */
#include "finance/CashBookDate.h"

#include "store/Query.h"

namespace finance {

core::Result<void> checkCashBookDate(store::Database &db, const QDate &today)
{
    store::Query q(db, QStringLiteral("select max(Data) from kasa"));
    q.exec();
    // On an empty table max(Data) yields no valid date, so the check passes.
    if (q.next() && q.date(0).isValid() && q.date(0) > today)
        return core::DomainError{
            QStringLiteral("Днешната дата е предишна спрямо датата на последния запис в базата данни!!\n"
                           "Моля не си играйте да променяте датите, това ще доведе до грешки!")};
    return {};
}

} // namespace finance
