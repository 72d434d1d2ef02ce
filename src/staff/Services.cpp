/*
 * Builds the clerk register and the payroll over one database and session.
 */
#include "staff/Services.h"

namespace staff {

Services::Services(store::Database &db, const core::Clock &clock, const Session &session)
    : clerks(db, session)
    , payroll(db, clock, session)
{
}

} // namespace staff
