#include "desk/Services.h"

#include "orders/Services.h"
#include "store/WorkstationSettings.h"

namespace desk {

namespace {
const QString kOrderGrid = QStringLiteral("spr_por");
} // namespace

Services::Services(store::Database &db, const core::Clock &clock, const staff::Session &session,
                   orders::Services &orders, store::WorkstationSettings &workstation)
    : search(db, clock)
    , actions(db, clock, session)
    , outside(db, clock, session)
    , quick(db, clock, session)
    , warranties(db, clock, session)
    , protocols(db, clock)
    , refusals(db, clock, session)
    , batch(orders.reception, session, db, clock)
    , contracts(db, clock, session)
    , conditioners(db, clock, session)
    , schedule(db, clock, session, conditioners)
    , day(db, clock, session)
    , orders(orders)
    , m_workstation(workstation)
{
}

QByteArray Services::orderGridLayout() const
{
    return m_workstation.gridLayout(kOrderGrid);
}

void Services::rememberOrderGridLayout(const QByteArray &layout)
{
    m_workstation.setGridLayout(kOrderGrid, layout);
}

} // namespace desk
