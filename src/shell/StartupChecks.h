#pragma once

#include <QString>

namespace core { class Prompt; }
namespace store { class WorkstationSettings; }

// The checks the program makes before it opens its database.
namespace shell::startup {

// A copy started from a network share is refused with its message; true when refused.
bool refusedFromNetwork(core::Prompt &prompt, const QString &programDir);

// A program older than the one that ran last asks whether to go on; the version that
// runs is recorded either way. False when the user stops.
bool versionAccepted(core::Prompt &prompt, store::WorkstationSettings &workstation, double version);

} // namespace shell::startup
