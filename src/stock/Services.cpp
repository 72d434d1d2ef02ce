#include "stock/Services.h"

#include "devices/BarcodeScanner.h"

namespace stock {

Services::Services(store::Database &db, store::WorkstationSettings &workstation)
    : catalogue(db)
    , search(db, workstation)
    , levels(db)
    , m_workstation(workstation)
{
}

Services::~Services() = default;

std::unique_ptr<devices::BarcodeScanner> Services::openScanner()
{
    return devices::BarcodeScanner::openFor(m_workstation);
}

} // namespace stock
