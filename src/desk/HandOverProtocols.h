#pragma once

#include "core/Result.h"

#include <QList>

namespace core { class Clock; }
namespace store { class Database; }

namespace desk {

// The hand-over protocols of firm clients: the rows a paid order of a firm leaves
// unnumbered are gathered into one protocol and given its number.
class HandOverProtocols
{
public:
    HandOverProtocols(store::Database &db, const core::Clock &clock);

    // Gives the rows (their ids) the next protocol number, dated today, and returns it.
    // One event, the series locked: when any row is numbered meanwhile or is gone,
    // nothing is numbered and it is refused. Rows share the number.
    core::Result<qint64> number(const QList<qint64> &rows);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
};

} // namespace desk
