#pragma once

#include "core/Result.h"
#include "desk/AirConditioners.h"
#include "desk/Contracts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// The lists of the visit schedule.
enum class ScheduleList {
    DueBy,      // not done, up to a day
    NotDone,    // not done, in a period (either end may be left out)
    ThisWeek,   // all, Monday to Sunday of this week
    NextWeek,   // all, of the week after
    Period,     // all, in a period (either end may be left out)
};

struct ScheduleQuery
{
    ScheduleList list = ScheduleList::DueBy;
    QDate day = {};  // DueBy
    QDate from = {}; // NotDone, Period
    QDate until = {};
};

// What the schedule's work card does for a visit: print the card of its order, or make
// the maintenance order of a planned air-conditioner visit; nothing for other visits.
struct PrintOrderCard { qint64 order = 0; };
struct MakeMaintenanceOrder { ClimaForm form; };
using WorkCard = std::variant<std::monostate, PrintOrderCard, MakeMaintenanceOrder>;

// What the schedule's report does for a visit: the report of its order, or the visit
// recorded as done (a contract's).
struct ReportOrder { qint64 order = 0; };
struct RecordVisit { qint64 visit = 0; };
using VisitReport = std::variant<ReportOrder, RecordVisit>;

// The visit schedule: the visits of contracts and of air-conditioner orders, and the work
// they start. Refusals are messages only.
class VisitSchedule
{
public:
    VisitSchedule(store::Database &db, const core::Clock &clock, const staff::Session &session,
                  AirConditioners &conditioners);

    // The visits of the list, by day. The week lists ignore the dates given.
    QList<Visit> list(const ScheduleQuery &query);
    // Up to `count` of them that come after `after` (from the first when null).
    QList<Visit> page(const ScheduleQuery &query, const Visit *after, int count);
    // The days a week list covers; Monday to Sunday.
    std::pair<QDate, QDate> week(ScheduleList list) const;
    // The line under the caption of a printed list: the list's own caption with its days.
    static QString title(const ScheduleQuery &query, const QString &caption);
    // "Абонаментен договор", "Поръчка", or nothing.
    static QString kindOf(const Visit &visit);

    core::Result<WorkCard> workCard(qint64 visitId);
    // Needs the right to report orders for an order's visit.
    core::Result<VisitReport> report(qint64 visitId);
    // A new repair order for the visit needs the right to take new orders.
    core::Result<Visit> newOrderFor(qint64 visitId);
    // Deletes a planned visit (not its order), after asking (removeKey()).
    core::Result<void> remove(qint64 visitId, const core::Answers &answers = {});
    static QString removeKey();

private:
    std::optional<Visit> visit(qint64 visitId);

    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
    AirConditioners &m_conditioners;
};

} // namespace desk
