#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// What the administrator asked for on the command line.
struct CommandLine
{
    enum class Mode { Run, Migrate, ImportJet, Copy, VerifyLedger, Version, Help, Invalid };
    Mode mode = Mode::Run;
    QString location; // --database, --migrate or --verify-ledger; the target of --import-jet and --copy
    QString source;   // the Jet file of --import-jet, the database --copy reads
    QString error;    // for Invalid

    static CommandLine parse(const QStringList &arguments);
    static QString usage();
};

} // namespace shell
