#pragma once

#include "core/Money.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace store { class Database; }

namespace desk {

// What the protocol register lists: one protocol by its number, or the rows (only the
// unnumbered ones, or all) of one client or of all, numbered in a period when one is given.
struct ProtocolRequest
{
    std::optional<qint64> number; // when given, nothing else counts
    bool unnumberedOnly = true;
    std::optional<qint64> clientId; // a firm of the firm register
    QDate from = {};                // of numbering; unnumbered rows fall out of a period
    QDate until = {};
};

// One order of a firm as its protocol lists it.
struct ProtocolRow
{
    qint64 id = 0;
    qint64 number = 0; // 0 while unnumbered
    QDate day;         // of numbering
    qint64 order = 0;
    qint64 clientId = 0;
    QString client; // the firm's name
    QString device;
    QString oldSerial;
    QString newSerial;
    QDate received, ready, paid;
    int state = 0;
    core::Money sum;
    QString guarantor;
};

// The heading a printed protocol carries: its number and day, who issues it, to whom.
struct ProtocolHeading
{
    QString title;  // "Протокол №N / day of numbering"
    QString issuer; // "Издател: " company; address
    QString client; // "Клиент: " firm; address; phones (those given)
};

struct ProtocolClient
{
    qint64 id = 0;
    QString name;
};

// The hand-over protocols of firm clients: the rows a paid order of a firm leaves
// unnumbered are gathered into one protocol and given its number.
class HandOverProtocols
{
public:
    HandOverProtocols(store::Database &db, const core::Clock &clock);

    // Every value bound; by client, number and order.
    QList<ProtocolRow> search(const ProtocolRequest &request);

    // The firms of the firm register, in its order.
    QList<ProtocolClient> clients();
    // Empty when no row carries the number.
    std::optional<ProtocolHeading> heading(qint64 number);

    // Gives the rows (their ids) the next protocol number, dated today, and returns it.
    // One event, the series locked: when any row is numbered meanwhile or is gone,
    // nothing is numbered and it is refused. Rows share the number.
    core::Result<qint64> number(const QList<qint64> &rows);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
};

} // namespace desk
