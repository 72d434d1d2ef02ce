#pragma once

#include <QString>

namespace core { class Clock; }

namespace store {

// Who works at a connection: the clerk logged in and the workstation, as the activity
// log names them. Set by the program once the clerk has logged in; empty before.
struct AuditActor
{
    qint64 clerkId = 0;
    QString clerkName;
    QString workstation;
    const core::Clock *clock = nullptr; // the time of each entry; the system's when null
};

} // namespace store
