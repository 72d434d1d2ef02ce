#pragma once

#include "stock/PartSearch.h"
#include "stock/PartsCatalogue.h"
#include "stock/StockLevels.h"

#include <memory>

namespace devices { class BarcodeScanner; }
namespace store {
class Database;
class WorkstationSettings;
} // namespace store

namespace stock {

// The services of the spare-parts stock, made once by the program and handed to its
// screens.
class Services
{
public:
    Services(store::Database &db, store::WorkstationSettings &workstation);
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    PartsCatalogue catalogue;
    PartSearch search;
    StockLevels levels;

    // The workstation's barcode scanner, open, when it uses one and the port opens.
    std::unique_ptr<devices::BarcodeScanner> openScanner();

private:
    store::WorkstationSettings &m_workstation;
};

} // namespace stock
