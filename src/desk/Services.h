#pragma once

#include "desk/AirConditioners.h"
#include "desk/BatchReception.h"
#include "desk/Contracts.h"
#include "desk/DayFigures.h"
#include "desk/HandOverProtocols.h"
#include "desk/OrderActions.h"
#include "desk/OrderSearch.h"
#include "desk/OutsideRepairs.h"
#include "desk/QuickServices.h"
#include "desk/RefusalProtocols.h"
#include "desk/VisitSchedule.h"
#include "desk/WarrantySettlements.h"

#include <QByteArray>
#include <optional>

namespace core { class Clock; }
namespace orders { class Services; }
namespace printing { struct CardValues; }
namespace staff { struct Session; }
namespace store {
class Database;
class WorkstationSettings;
} // namespace store

namespace desk {

// The services of the work around the repair cycle, made once by the program and handed
// to its screens. The repair cycle's own services (the send-out, the order's card) are
// reached through it.
class Services
{
public:
    Services(store::Database &db, const core::Clock &clock, const staff::Session &session, orders::Services &orders,
             store::WorkstationSettings &workstation);
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    OrderSearch search;
    OrderActions actions;
    OutsideRepairs outside;
    QuickServices quick;
    WarrantySettlements warranties;
    HandOverProtocols protocols;
    RefusalProtocols refusals;
    BatchReception batch;
    Contracts contracts;
    AirConditioners conditioners;
    VisitSchedule schedule;
    DayDashboard day; // the main window's first page
    orders::Services &orders; // also the catalogue of outside workshops

    // The order list's grid as this workstation's user left it.
    QByteArray orderGridLayout() const;
    void rememberOrderGridLayout(const QByteArray &layout);

private:
    store::WorkstationSettings &m_workstation;
};

} // namespace desk
