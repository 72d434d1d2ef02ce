/*
 * Builds every money service over one database, clock and session. The two account books differ
 * only by the kind each is given, and so do the two typed ledgers.
 */
#include "finance/Services.h"

namespace finance {

Services::Services(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : rates(db)
    , cashBook(db, clock, session)
    , suppliers(db, clock, session, AccountLedger::suppliers())
    , clients(db, clock, session, AccountLedger::clients())
    , expenses(db, clock, session, TypedLedgerKind::expenses())
    , incomes(db, clock, session, TypedLedgerKind::incomes())
    , profit(db)
{
}

} // namespace finance
