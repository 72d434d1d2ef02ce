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

// The lists of a guarantor's claims.
enum class ClaimList {
    Unsettled,       // "Неотчетени гаранции"
    SettledInPeriod, // settled between two days; either end may be left out (the end is then today)
    All,
};

struct ClaimRequest
{
    qint64 guarantorId = 0;
    ClaimList list = ClaimList::Unsettled;
    QDate from = {};
    QDate until = {};
};

// A supplier who stands guarantor for the repairs under his warranty.
struct Guarantor
{
    qint64 id = 0;
    QString name;
};

// What the order report claimed from a guarantor for one order, and what he settled.
struct WarrantyClaim
{
    qint64 id = 0;
    qint64 order = 0;
    qint64 guarantorId = 0;
    core::Money claimedParts;
    core::Money claimedLabour;
    bool settled = false;
    core::Money settledParts;  // zero while unsettled
    core::Money settledLabour;
    QDate settledOn;           // null while unsettled
    // The order, as the list shows it beside the claim.
    QString client;
    QString device;

    core::Money claimed() const { return claimedParts + claimedLabour; }
    std::optional<core::Money> settledTotal() const;
    std::optional<core::Money> difference() const; // settled − claimed; empty while unsettled
};

// The amounts the guarantor accepted; the total is always parts + labour.
struct Settlement
{
    qint64 claimId = 0;
    core::Money parts;
    core::Money labour;

    core::Money total() const { return parts + labour; }
    // Neither amount below zero.
    bool acceptable() const { return !parts.isNegative() && !labour.isNegative(); }
};

// A guarantor's claims and their settlement. Settling one is one event: the claim is
// marked settled only if it still is not (else nothing is written), the technician's
// share follows the accepted labour, the cash comes in, the guarantor's account for the
// order closes to zero and the difference against the claim is the day's profit of
// warranty orders.
class WarrantySettlements
{
public:
    WarrantySettlements(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // Only a clerk who may work with the suppliers' accounts opens the desk.
    bool allowed() const;

    // The suppliers marked as guarantors, in the order they were entered.
    QList<Guarantor> guarantors();

    QList<WarrantyClaim> claims(const ClaimRequest &request);
    std::optional<WarrantyClaim> claim(qint64 id);
    static QString caption(ClaimList list);

    // The question asked when the settled total is not the claimed one.
    static QString otherTotalKey();
    core::Result<void> settle(const Settlement &settlement, const core::Answers &answers = {});

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
