#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace orders {

class Workshops;

// Where an order's device may go: the guarantor of a guarantor's warranty, as it
// stands, or a workshop of the catalogue or typed anew.
struct SendOutChoice
{
    QStringList workshops; // to choose from
    QString name;          // proposed
    QString address;
    bool fixed = false;    // the guarantor: name and address cannot be changed
};

// Sending a stored order's device to an outside workshop, from reception and from the
// order list alike. Refusals name the field "workshop".
class SendOut
{
public:
    SendOut(store::Database &db, const core::Clock &clock, const staff::Session &session, Workshops &workshops);

    // Only a clerk who may use outside services sends a device out.
    bool allowed() const;

    // Where the order's device may go. Refused while its last sending has not come back,
    // and when the workshop of that sending returned it repaired: only a device never
    // sent, or back unrepaired, goes out again.
    core::Result<SendOutChoice> choice(qint64 orderNumber);

    // Sends it: a workshop typed for the first time joins the catalogue (a guarantor
    // does not; a name or address the catalogue cannot hold is refused), the sending is logged, "Изпратена към " + workshop is added to the
    // order's work text on a line of its own, a technician who has done nothing on it
    // yet lets it go, and the order goes to state 5. One transaction.
    core::Result<void> send(qint64 orderNumber, const QString &workshop, const QString &address);

    // The address of a workshop of the catalogue; empty when it is not there.
    QString workshopAddress(const QString &name);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
    Workshops &m_workshops;
};

} // namespace orders
