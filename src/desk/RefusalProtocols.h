#pragma once

#include "core/Result.h"
#include "printing/TemplateJob.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// What the register of refused warranties is searched by.
enum class RefusalCriterion {
    All,    // every order with a refusal protocol
    Number, // the order's number
    Client, // a fragment of the client's name
    Serial,
    Model,
    Make,
};

struct RefusalRequest
{
    RefusalCriterion criterion = RefusalCriterion::All;
    QString text = {};
    // Of the day the order was made ready; either end may be left out.
    bool period = false;
    QDate from = {};
    QDate until = {};
};

// An order with a refusal protocol, as the register lists it.
struct RefusalRow
{
    qint64 order = 0;
    QDate received;
    QString article, brand, model, serial;
    QString technician;
    QDate ready;
    QString client, address, phones;
    QString fiscal;
    QString warranty; // the kind of warranty in words; empty when the order has none
    QString guarantor;
    std::optional<int> state; // porState
    std::optional<qint64> protocolNumber; // NoProt
};

struct RefusalList
{
    QList<RefusalRow> rows;
    QString heading; // what the list is, for the screen and the printed list
};

// The protocols given to clients whose warranty was refused: one per order in the state
// "warranty refused", its reasons kept in reject_war and printed from rejected_wars.rtf.
class RefusalProtocols
{
public:
    RefusalProtocols(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // The caption of each criterion; headings are made of them.
    static QString caption(RefusalCriterion criterion);
    static QString templateName() { return QStringLiteral("rejected_wars.rtf"); }

    // Only a clerk who may report orders writes protocols.
    bool allowed() const;

    // Each order once, by number. Every value is bound; a number that is not one finds
    // nothing. A criterion other than All with an empty text is refused without a message,
    // its field ("search") focused.
    core::Result<RefusalList> search(const RefusalRequest &request);

    // The reasons stored for the order; empty when it has none.
    QString reasons(qint64 order);

    // Whether a protocol may be written for the order: it must be in the state "warranty
    // refused" and have none yet.
    core::Result<void> check(qint64 order);

    // Stores the protocol's reasons (trimmed, each line ended by a line break) as one event,
    // checking again inside it, so that two workstations never write one order twice.
    core::Result<void> add(qint64 order, const QString &reasons);

    // The protocol of the order, filled with these reasons; empty when there is no such order.
    std::optional<printing::TemplateJob> protocol(qint64 order, const QString &reasons);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
