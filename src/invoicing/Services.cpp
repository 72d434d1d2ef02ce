/*
 * Builds the invoicing services over one database and clock; the stock services are only
 * referenced, so they must outlive this object.
 */
#include "invoicing/Services.h"

namespace invoicing {

Services::Services(store::Database &db, const core::Clock &clock, store::WorkstationSettings &workstation,
                   stock::Services &stockServices)
    : invoices(db, workstation, clock)
    , banks(db)
    , payments(db)
    , stock(stockServices)
{
}

} // namespace invoicing
