/*
 * Parses the command line, then prints help or the version, runs a console task on a database
 * (migrate, import from a Jet file, copy or verify ledgers), or starts the graphical program. Each
 * console task creates a QCoreApplication only for its run, prints its report on stdout and, on a
 * DbError, prints one line on stderr and returns 1. Import and copy show progress on stderr and
 * save a report file beside the target, or beside the source when the target is a server. Exit
 * codes are 0 for success, 1 for failure, 2 for bad arguments and 3 for ledger rows changed.
 */
#include "admin/DatabaseCopy.h"
#include "admin/JetImport.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/Version.h"
#include "staff/OlderDatabase.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/JetSource.h"
#include "store/LedgerChain.h"
#include "store/Location.h"
#include "store/Migrator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

namespace {

int printTo(FILE *stream, const QString &text, int exitCode)
{
    // The flush makes the text appear before the process exits. Returning exitCode lets callers
    // write return printTo(...).
    QTextStream(stream) << text << Qt::flush;
    return exitCode;
}

int migrate(const QString &location)
{
    try {
        auto db = store::Database::open(location);
        store::Migrator migrator(*db, staff::olderDatabaseRules());
        // migrate upgrades the schema and returns the resulting version, which ends the report.
        const int version = migrator.migrate();
        QString report;
        // When an older release's database was adopted, its summary lines come before the version,
        // plus the rights message if rights were created.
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

// Tells the administrator, about once a second, where a long copy stands.
admin::ProgressFunction progressOnStderr()
{
    // The timer and the last table name sit in shared_ptrs, so every copy of the returned function
    // shares them.
    auto shown = std::make_shared<QElapsedTimer>();
    auto lastTable = std::make_shared<QString>();
    return [shown, lastTable](const admin::CopyProgress &p) {
        // An update for the same table within 1000 ms of the last line is dropped, while a new
        // table prints at once. Example: updates of one table at 200, 700 and 1100 ms print only
        // the last.
        if (p.table == *lastTable && shown->isValid() && shown->elapsed() < 1000)
            return;
        *lastTable = p.table;
        shown->start();
        // A valid table index is shown 1-based, so index 2 of 10 gives "[3/10] name". Otherwise
        // the bare table text is shown.
        QString line = p.tableIndex < p.tables ? QStringLiteral("[%1/%2] %3").arg(p.tableIndex + 1).arg(p.tables).arg(p.table)
                                               : p.table;
        // Row counts are added only when the table has rows.
        if (p.rows > 0)
            line += QStringLiteral(": %1 of %2 rows").arg(p.rowsDone).arg(p.rows);
        printTo(stderr, line + u'\n', 0);
    };
}

// The report of a database written beside it: the file's own folder, or beside the
// source for a server database.
QString reportBeside(const QString &target, const QString &source, const char *suffix)
{
    // Example: a target "/data/shop.db" gives "/data/shop.db.import.txt", while a server URL
    // target puts the report beside the source path.
    const QString beside = store::Location::looksLikeServerUrl(target) ? source : target;
    return beside + QString::fromLatin1(suffix);
}

QString failureText(const store::DbError &e)
{
    // Falls back to the technical message when there is no user text. Any driver text is added on
    // a new line in parentheses.
    if (e.userText().isEmpty())
        return e.message();
    return e.driverText().isEmpty() ? e.userText() : e.userText() + QStringLiteral("\n(") + e.driverText() + u')';
}

int importJet(const QString &jetFile, const QString &target)
{
    try {
        const auto source = store::jet::openFile(jetFile);
        const QString reportPath = reportBeside(target, jetFile, ".import.txt");
        const admin::JetImport done =
            admin::importJet(*source, target, staff::olderDatabaseRules(), reportPath, progressOnStderr());
        QString report = done.report;
        // Created rights are reported as in migrate.
        if (done.adoption && done.adoption->rightsCreated)
            report += staff::rightsCreatedMessage() + u'\n';
        return printTo(stdout, report + QStringLiteral("report saved to %1\n").arg(reportPath), 0);
    } catch (const store::DbError &e) {
        return printTo(stderr,
                       QStringLiteral("vedrina: cannot import %1 into %2: %3\n")
                           .arg(jetFile, store::Location::shown(target), failureText(e)),
                       1);
    }
}

int copyDatabase(const QString &from, const QString &to)
{
    try {
        const QString reportPath = reportBeside(to, from, ".copy.txt");
        const admin::DatabaseCopy done = admin::copyDatabase(from, to, reportPath, progressOnStderr());
        return printTo(stdout, done.report + QStringLiteral("report saved to %1\n").arg(reportPath), 0);
    } catch (const store::DbError &e) {
        return printTo(stderr,
                       QStringLiteral("vedrina: cannot copy %1 to %2: %3\n")
                           .arg(store::Location::shown(from), store::Location::shown(to), failureText(e)),
                       1);
    }
}

int verifyLedger(const QString &location)
{
    try {
        // Opened read-only and refusing a missing file, so verifying never creates or changes a
        // database.
        auto db = store::Database::open(location, store::Database::IfMissing::Refuse, store::Database::Access::ReadOnly);
        const QList<store::LedgerBreak> breaks = store::verifyLedgers(*db);
        QString report;
        for (const store::LedgerBreak &b : breaks)
            report += QStringLiteral("%1: row %2 was changed outside the program\n").arg(store::ledgerTable(b.ledger)).arg(b.rowId);
        // With no breaks, the report becomes a single confirmation line, and any break makes the
        // exit code 3.
        if (breaks.isEmpty())
            report = QStringLiteral("kasa, payments, payClient, pech: every row as the program wrote it\n");
        return printTo(stdout, report, breaks.isEmpty() ? 0 : 3);
    } catch (const store::DbError &e) {
        return printTo(stderr,
                       QStringLiteral("vedrina: cannot verify %1: %2\n").arg(store::Location::shown(location), failureText(e)),
                       1);
    }
}

bool hasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On Unix other than macOS, a display is assumed when DISPLAY, WAYLAND_DISPLAY or
    // QT_QPA_PLATFORM is set. Other platforms always count as having one.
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
    // Every argument, argv[0] included, is decoded from the local 8-bit encoding.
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
        // Console modes need only a core application, so they run without a display.
        QCoreApplication app(argc, argv);
        return migrate(line.location);
    }
    case shell::CommandLine::Mode::ImportJet: {
        QCoreApplication app(argc, argv);
        return importJet(line.source, line.location);
    }
    case shell::CommandLine::Mode::Copy: {
        QCoreApplication app(argc, argv);
        return copyDatabase(line.source, line.location);
    }
    case shell::CommandLine::Mode::VerifyLedger: {
        QCoreApplication app(argc, argv);
        return verifyLedger(line.location);
    }
    case shell::CommandLine::Mode::Run:
        break;
    }
    // The display check comes after the console modes, so those still work on a headless machine.
    if (!hasDisplay())
        return printTo(stderr,
                       QStringLiteral("vedrina: no graphical display found.\n"
                                      "On a machine without one, run it on a virtual display:\n"
                                      "  xvfb-run -a ./run.sh\n"
                                      "or use --migrate, which needs no display.\n"),
                       1);
    // An empty location is passed as nullopt, leaving runProgram to choose the database itself.
    return shell::runProgram(argc, argv,
                             line.location.isEmpty() ? std::nullopt : std::optional<QString>(line.location));
}
