#pragma once

#include "stock/Clients.h"
#include "stock/CounterSale.h"
#include "stock/Delivery.h"
#include "stock/DeliveryReport.h"
#include "stock/PackageSale.h"
#include "stock/PartMoves.h"
#include "stock/PartSearch.h"
#include "stock/PartsCatalogue.h"
#include "stock/SalesRegister.h"
#include "stock/SerialStock.h"
#include "stock/StockCorrection.h"
#include "stock/StockLevels.h"
#include "stock/SupplierReturn.h"
#include "stock/Suppliers.h"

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
    Suppliers suppliers;
    SupplierReturn returns;
    DeliveryReport deliveryReport;
    StockCorrection correction;
    CounterSale counterSale;
    SalesRegister salesRegister;
    Clients clients;
    // This workstation's sale to a client firm.
    PackageSale packageSale;
    SerialStock serials;
    PartMoves partMoves;

    // A new, empty delivery from the supplier on the day. Rates are those of the day,
    // when the workstation keeps other currencies than leva.
    Delivery startDelivery(const DeliveryOptions &options, const Supplier &supplier, const QDate &day,
                           std::optional<store::DayRates> rates);
    // The day's rates as stored; empty when the day has none.
    std::optional<store::DayRates> ratesOfDay(const QDate &day);

    // How the delivery report's grid was left on this workstation; empty the first time.
    QByteArray deliveryReportLayout() const;
    void rememberDeliveryReportLayout(const QByteArray &layout);
    // The same of the sales register's grid.
    QByteArray salesRegisterLayout() const;
    void rememberSalesRegisterLayout(const QByteArray &layout);

    // The workstation's barcode scanner, open, when it uses one and the port opens.
    std::unique_ptr<devices::BarcodeScanner> openScanner();

private:
    store::Database &m_db;
    store::WorkstationSettings &m_workstation;
};

} // namespace stock
