#pragma once

#include "orders/DefectCodes.h"
#include "orders/DeviceCatalogue.h"
#include "orders/DeviceHistory.h"
#include "orders/OperationCatalogue.h"
#include "orders/OrderCard.h"
#include "orders/OrderClosing.h"
#include "orders/OrderWorksheet.h"
#include "orders/PartsInOrders.h"
#include "orders/Reception.h"
#include "orders/ReplacedSerials.h"
#include "orders/ReturningClients.h"
#include "orders/SendOut.h"
#include "orders/Workshops.h"
#include "printing/ServiceCard.h"
#include "stock/PartSearch.h"

#include <memory>
#include <optional>

namespace company { class CompanyInfo; }
namespace devices { class BarcodeScanner; }
namespace core { class Clock; }
namespace staff { struct Session; }
namespace store {
class Database;
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace orders {

// The services of the repair cycle, made once by the program and handed to its screens.
class Services
{
public:
    Services(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
             store::WorkstationSettings &workstation, company::CompanyInfo &company, const staff::Session &session);
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    Reception reception;
    Workshops workshops; // before the send-out, which offers them
    SendOut sendOut;
    DeviceCatalogue devices;
    OperationCatalogue operations;
    DefectCodes symptoms;
    DefectCodes faults;
    OrderWorksheet worksheet; // an order's work and parts
    OrderClosing closing;     // its report and payment
    stock::PartSearch partSearch; // the parts picker's search of the stock
    PartsInOrders partsInOrders;
    ReplacedSerials replacedSerials;
    ReturningClients returningClients; // offered at reception by their phone
    DeviceHistory deviceHistory;       // the earlier orders of a device by its serial

    // The service card of a stored order, with the firm's data; empty when there is no
    // such order.
    std::optional<printing::CardValues> cardOfOrder(qint64 number);
    // A stored order with its work and part lines, as its printed card shows them; empty
    // when there is no such order.
    std::optional<OrderCard> orderCard(qint64 number);
    // The serial-change protocol of an order, with the firm's data; empty when there is no
    // such order or it replaced no serial. `technician`: the one chosen on the order
    // screen, empty for the order's own.
    std::optional<printing::SerialChangeValues> serialChangeProtocol(qint64 number, const QString &technician);

    // Whether the clerk at this workstation keeps the look-up by serial on.
    bool imeiLookUpPreferred();
    void rememberImeiLookUp(bool on);

    // The workstation's barcode scanner, open, when it uses one and the port opens.
    std::unique_ptr<devices::BarcodeScanner> openScanner();

private:
    store::Database &m_db;
    store::SettingsStore &m_settings;
    store::WorkstationSettings &m_workstation;
    company::CompanyInfo &m_company;
};

} // namespace orders
