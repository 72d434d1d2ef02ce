/*
 * Builds each stock service once over the same database and keeps the workstation settings for
 * what belongs to this workstation. These are the layouts of two report grids, the barcode scanner
 * and the identity given to the package sale. Deliveries are not kept as a member: startDelivery
 * makes a new one each time, with the day's rates when the caller passes them.
 */
#include "stock/Services.h"

#include "devices/BarcodeScanner.h"
#include "store/WorkstationSettings.h"

namespace stock {

// Members are built in their declaration order. Only search, packageSale and the workstation
// reference use the settings.
Services::Services(store::Database &db, store::WorkstationSettings &workstation)
    : catalogue(db)
    , search(db, workstation)
    , levels(db)
    , suppliers(db)
    , returns(db)
    , deliveryReport(db)
    , correction(db)
    , counterSale(db)
    , salesRegister(db)
    , clients(db)
    , packageSale(db, workstation.identity())
    , serials(db)
    , partMoves(db)
    , m_db(db)
    , m_workstation(workstation)
{
}

Services::~Services() = default;

Delivery Services::startDelivery(const DeliveryOptions &options, const Supplier &supplier, const QDate &day,
                                 std::optional<store::DayRates> rates)
{
    return Delivery(m_db, options, supplier, day, std::move(rates));
}

std::optional<store::DayRates> Services::ratesOfDay(const QDate &day)
{
    return store::rateOfDay(m_db, day);
}

QByteArray Services::deliveryReportLayout() const
{
    // The layout is stored per workstation under this key. Changing the key would lose the layouts
    // already saved.
    return m_workstation.gridLayout(QStringLiteral("SprDost"));
}

void Services::rememberDeliveryReportLayout(const QByteArray &layout)
{
    m_workstation.setGridLayout(QStringLiteral("SprDost"), layout);
}

QByteArray Services::salesRegisterLayout() const
{
    return m_workstation.gridLayout(QStringLiteral("SprSales"));
}

void Services::rememberSalesRegisterLayout(const QByteArray &layout)
{
    m_workstation.setGridLayout(QStringLiteral("SprSales"), layout);
}

std::unique_ptr<devices::BarcodeScanner> Services::openScanner()
{
    // The result can be null when the workstation has no scanner or its port does not open.
    return devices::BarcodeScanner::openFor(m_workstation);
}

} // namespace stock
