#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/Version.h"
#include "staff/OlderDatabase.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Location.h"
#include "store/Migrator.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

int printTo(FILE *stream, const QString &text, int exitCode)
{
    QTextStream(stream) << text << Qt::flush;
    return exitCode;
}

int migrate(const QString &location)
{
    try {
        auto db = store::Database::open(location);
        store::Migrator migrator(*db, staff::olderDatabaseRules());
        const int version = migrator.migrate();
        QString report;
        if (const auto &adoption = migrator.adoption()) {
            report += QStringLiteral("adopted a database of an older release\n");
            for (const QString &line : adoption->summary())
                report += line + u'\n';
            if (adoption->rightsCreated)
                report += staff::rightsCreatedMessage() + u'\n';
        }
        return printTo(stdout, report + QStringLiteral("schema version %1\n").arg(version), 0);
    } catch (const store::DbError &e) {
        return printTo(stderr,
                       QStringLiteral("vedrina: cannot migrate %1: %2\n").arg(store::Location::shown(location), e.message()),
                       1);
    }
}

bool hasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const shell::CommandLine line = shell::CommandLine::parse(arguments);

    switch (line.mode) {
    case shell::CommandLine::Mode::Help:
        return printTo(stdout, shell::CommandLine::usage(), 0);
    case shell::CommandLine::Mode::Version:
        return printTo(stdout, QStringLiteral("Vedrina %1\n").arg(shell::versionText()), 0);
    case shell::CommandLine::Mode::Invalid:
        return printTo(stderr, QStringLiteral("vedrina: %1\n\n%2").arg(line.error, shell::CommandLine::usage()), 2);
    case shell::CommandLine::Mode::Migrate: {
        QCoreApplication app(argc, argv);
        return migrate(line.location);
    }
    case shell::CommandLine::Mode::Run:
        break;
    }
    if (!hasDisplay())
        return printTo(stderr,
                       QStringLiteral("vedrina: no graphical display found.\n"
                                      "On a machine without one, run it on a virtual display:\n"
                                      "  xvfb-run -a ./run.sh\n"
                                      "or use --migrate, which needs no display.\n"),
                       1);
    return shell::runProgram(argc, argv,
                             line.location.isEmpty() ? std::nullopt : std::optional<QString>(line.location));
}
