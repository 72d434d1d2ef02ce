#pragma once

#include "core/Result.h"
#include "desk/OrderSearch.h"

#include <QString>
#include <QStringList>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// Which of the per-order commands an order of the list allows the clerk.
struct OrderCommands
{
    bool report = false;       // report the work
    bool parts = false;        // issue parts
    bool sendOut = false;      // to an outside workshop
    bool printCard = false;    // the service card
    bool pay = false;
    bool edit = false;         // the order's client, external number and serial
    bool reprintCard = false;  // the card of a reported order, with its work and parts
    bool waitForParts = false;
    bool annul = false;
    bool editNote = false;     // the note under the list

    bool operator==(const OrderCommands &) const = default;
};

// What the order-edit dialog starts from, and what it gives back: a blank entry keeps
// the order's own value.
struct OrderEdit
{
    QString firm;     // a registered client's name, for `clientNames`
    QString external; // `Fiscal`
    QString serial;
    QString email;    // `ClientEmail`, where the client hears that the device is ready
};

// What the clerk does to one order of the list. Each event is one transaction in which
// the order is read again: one that another workstation changed meanwhile is refused and
// nothing is written. Refusals name the fields by OrderEdit's members and "note".
class OrderActions
{
public:
    OrderActions(store::Database &db, const core::Clock &clock, const staff::Session &session);

    OrderCommands commandsFor(const FoundOrder &order) const;

    // State 2, and a line saying so (the day and who) under the note as the clerk left it.
    core::Result<void> waitForParts(const FoundOrder &order, const QString &note);
    // The note of an order still in the workshop, as the clerk left it under the list.
    core::Result<void> saveNote(const FoundOrder &order, const QString &note);

    // The dialog's start: the order's client when it is a registered firm, else blank.
    OrderEdit editValues(const FoundOrder &order);
    // Only an order not reported yet; the firm must be a registered one.
    core::Result<void> edit(const FoundOrder &order, const OrderEdit &changes);

    // Takes the order out of the books: what it paid goes back (from the cash book, or to
    // the firm's account it was paid on), the technician's earnings on it are reversed,
    // the profit it brought is taken back today, and it becomes annulled with no sums.
    // Asks first (key annulKey(), No by default). Refused for an order with parts built
    // in and for one still out at a workshop; an annulled one is left as it is.
    core::Result<void> annul(const FoundOrder &order, const core::Answers &answers = {});
    static QString annulKey();

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
