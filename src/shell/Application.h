#pragma once

#include <QString>
#include <optional>

namespace shell {

// The program's run with its window: the composition root that builds every service
// once and hands it to the screens. Returns the process exit code.
int runProgram(int argc, char **argv, const std::optional<QString> &locationOverride);

} // namespace shell
