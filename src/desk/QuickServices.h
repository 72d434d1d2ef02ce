#pragma once

#include "core/Money.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// A service of the catalogue: its price to the client and the technician's share.
struct QuickService
{
    qint64 id = 0; // 0: not stored yet
    QString name;
    core::Money clientPrice;     // `pr1`
    core::Money technicianShare; // `pr2`

    bool operator==(const QuickService &) const = default;
};

// A line of a sale: a service of the catalogue done by a technician, at the prices it
// had when it was picked.
struct QuickLine
{
    qint64 technician = 0;
    QString technicianName;
    QString service;
    core::Money clientPrice;
    core::Money technicianShare;

    bool operator==(const QuickLine &) const = default;
};

// What the sale screen records: its lines and the total as the clerk left it (empty
// when nothing readable was typed).
struct QuickSale
{
    QList<QuickLine> lines;
    std::optional<core::Money> total;
};

// A row of the log of services done.
struct QuickServiceDone
{
    qint64 id = 0;
    QString service;
    QDate day;
    QString technician; // empty when the clerk is gone
};

// Services sold at the counter without a repair order: their catalogue (`short_service`),
// the sale, and the log of what was done (`spr_shorts`). Refusals name the fields "name",
// "clientPrice", "technicianShare", "technician", "lines" and "total".
class QuickServices
{
public:
    QuickServices(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // Every service, in the order they were entered.
    QList<QuickService> catalogue();
    // Only a clerk who may edit the catalogues changes it; the others read it.
    bool mayEdit() const;
    // The checks of a service as it will be stored (the name trimmed).
    static core::Result<void> check(const QuickService &service);
    // Stores a new service (id 0) or the changes of one; a name the catalogue has
    // already, regardless of case, is refused. Gives the service's id.
    core::Result<qint64> save(const QuickService &service);
    // Removes the services of the catalogue, after asking (removeKey()); the log keeps
    // their names.
    core::Result<void> remove(const QList<qint64> &ids, const core::Answers &answers = {});
    static QString removeKey();

    // The lines the services make for one technician, refused while none is chosen.
    static core::Result<QList<QuickLine>> pick(qint64 technician, const QString &technicianName,
                                               const QList<QuickService> &services);
    // The total of the lines' prices to the client.
    static core::Money total(const QList<QuickLine> &lines);

    // Records the sale as one event dated today: the total, when above zero, to the cash
    // book ("от извършени услуги") and to the incomes ("Услуги"); per line the
    // technician's share, when above zero, to the earnings, and a row of the log. A total
    // of zero asks first (zeroTotalKey()); a negative total is refused.
    core::Result<void> record(const QuickSale &sale, const core::Answers &answers = {});
    static QString zeroTotalKey();

    // The log of the days from `from` to `until` (either may be left out), by day, after
    // `after` (from the first when none), at most `count` rows.
    QList<QuickServiceDone> done(const QDate &from, const QDate &until, const QuickServiceDone *after, int count);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
