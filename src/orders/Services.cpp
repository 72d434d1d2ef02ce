/*
 * Builds every service of the repair cycle over one database, clock, settings store and session,
 * and adds a few helpers that need the firm's data or the workstation's settings. The screens
 * reach the services through the public members. The order-card, card-values and serial-change
 * calls pass the stored company data in, or default company data when none can be loaded.
 */
#include "orders/Services.h"

#include "company/CompanyInfo.h"
#include "devices/BarcodeScanner.h"
#include "orders/CardValues.h"
#include "orders/ClientMessages.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

namespace orders {

// Members are built in the order of their declaration, not of this list. Workshops is declared
// before sendOut, so the reference sendOut keeps points to an object already built.
Services::Services(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
                   store::WorkstationSettings &workstation, company::CompanyInfo &company,
                   const staff::Session &session)
    : reception(db, clock, settings, session)
    , workshops(db)
    , sendOut(db, clock, session, workshops)
    , devices(db)
    , operations(db)
    , symptoms(db, DefectCodes::Kind::Symptom)
    , faults(db, DefectCodes::Kind::Fault)
    , worksheet(db, clock, settings, session)
    , closing(db, clock, settings, session)
    , partSearch(db, workstation)
    , partsInOrders(db)
    , replacedSerials(db)
    , returningClients(db)
    , deviceHistory(db, clock, settings)
    , m_db(db)
    , m_settings(settings)
    , m_workstation(workstation)
    , m_company(company)
{
}

Services::~Services() = default;

std::optional<printing::CardValues> Services::cardOfOrder(qint64 number)
{
    // Company data that cannot be loaded gives a default CompanyData, so the card is still made
    // with empty firm fields.
    return cardValuesOfOrder(m_db, number, m_company.load().value_or(company::CompanyData{}),
                             m_settings.str(statusAddressKey()));
}

std::optional<OrderCard> Services::orderCard(qint64 number)
{
    return OrderCard::load(m_db, number);
}

std::optional<printing::SerialChangeValues> Services::serialChangeProtocol(qint64 number, const QString &technician)
{
    return replacedSerials.protocol(number, technician, m_company.load().value_or(company::CompanyData{}));
}

// The preference is kept per workstation, so each clerk's desk remembers its own choice.
bool Services::imeiLookUpPreferred() { return m_workstation.checkGsmByImei(); }
void Services::rememberImeiLookUp(bool on) { m_workstation.setCheckGsmByImei(on); }

std::unique_ptr<devices::BarcodeScanner> Services::openScanner()
{
    return devices::BarcodeScanner::openFor(m_workstation);
}

} // namespace orders
