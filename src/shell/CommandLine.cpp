/*
 * Reads the program's arguments into a single mode and the locations that mode needs, and holds
 * the help text. parse walks the arguments from the second one onward and accepts exactly one mode
 * option. An option takes its values from the arguments that follow it, or its first value from an
 * "=value" attached to it. The first bad argument ends parsing with an Invalid line that carries
 * the message. No arguments at all return the default-constructed line.
 */
#include "shell/CommandLine.h"

namespace shell {

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: vedrina [--database LOCATION]\n"
        "       vedrina --migrate LOCATION\n"
        "       vedrina --import-jet JET_FILE LOCATION\n"
        "       vedrina --copy LOCATION LOCATION\n"
        "       vedrina --verify-ledger LOCATION\n"
        "       vedrina --version | --help\n"
        "\n"
        "LOCATION is the path of a database file (the embedded engine) or a URL\n"
        "postgresql://USER@HOST:PORT/DATABASE of a shared PostgreSQL database; the password\n"
        "comes from the libpq password file (~/.pgpass).\n"
        "\n"
        "  --database LOCATION  run on this database this time, without changing the\n"
        "                       database stored in the workstation's settings\n"
        "  --migrate LOCATION   create or upgrade the schema of the database there (a\n"
        "                       database file must exist already), print the schema\n"
        "                       version and exit (no window, no display needed)\n"
        "  --import-jet JET_FILE LOCATION\n"
        "                       import the service centre's Jet database file (left as\n"
        "                       it is) into a new database file or an empty server\n"
        "                       database, verify it and keep the report beside it\n"
        "  --copy FROM TO       copy the program's database between a file and an empty\n"
        "                       server database (either way) and verify the copy\n"
        "  --verify-ledger LOCATION\n"
        "                       walk the chained rows of the cash book, the supplier and\n"
        "                       client accounts and the profit, and name the first row\n"
        "                       of each changed outside the program (reads only; exit\n"
        "                       status 3 when one is found)\n"
        "  --version            print the program's version\n"
        "  --help               print this text\n");
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    // Builds a fresh line, so an invalid result carries none of the values already parsed.
    const auto invalid = [](const QString &why) {
        CommandLine bad;
        bad.mode = Mode::Invalid;
        bad.error = why;
        return bad;
    };
    bool modeSet = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        QString inlineValue;
        bool hasInlineValue = false;
        // Only options beginning with "--" are split at '=', so "--database=C:/x.sv" becomes the
        // option "--database" with the value "C:/x.sv". Short forms such as -h are never split,
        // and the '=' can never sit at index 0 here.
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(QLatin1String("--")) && eq > 0) {
            inlineValue = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasInlineValue = true;
        }
        // Yields false for a missing value and for a blank or whitespace-only one. Without an
        // inline value it consumes the next argument and advances i, so the loop does not read
        // that value as an option. A next argument starting with "--" is still taken as the value.
        const auto takeValue = [&](QString *out) {
            if (hasInlineValue) {
                *out = inlineValue;
                return !out->trimmed().isEmpty();
            }
            if (i + 1 >= arguments.size())
                return false;
            *out = arguments[++i];
            return !out->trimmed().isEmpty();
        };
        Mode mode;
        if (arg == u"--help" || arg == u"-h")
            mode = Mode::Help;
        else if (arg == u"--version" || arg == u"-v")
            mode = Mode::Version;
        else if (arg == u"--migrate")
            mode = Mode::Migrate;
        else if (arg == u"--database")
            mode = Mode::Run;
        else if (arg == u"--import-jet")
            mode = Mode::ImportJet;
        else if (arg == u"--copy")
            mode = Mode::Copy;
        else if (arg == u"--verify-ledger")
            mode = Mode::VerifyLedger;
        else
            return invalid(QStringLiteral("unknown argument: ") + arguments[i]);

        // A second mode option is rejected, even when it repeats the first one, for example
        // "--help --help".
        if (modeSet)
            return invalid(
                QStringLiteral("give only one of --database, --migrate, --import-jet, --copy, --verify-ledger, --version, "
                               "--help"));
        modeSet = true;
        line.mode = mode;
        if ((mode == Mode::Migrate || mode == Mode::Run || mode == Mode::VerifyLedger) && !takeValue(&line.location))
            return invalid(arg + QStringLiteral(" needs a database location"));
        if (mode == Mode::ImportJet || mode == Mode::Copy) {
            if (!takeValue(&line.source))
                return invalid(arg + (mode == Mode::Copy ? QStringLiteral(" needs two database locations")
                                                         : QStringLiteral(" needs a Jet file and a database location")));
            // An inline value serves only the first location. Clearing the flag makes the second
            // location come from the next argument, so "--copy=A B" reads A as the source and B as
            // the location.
            hasInlineValue = false;
            if (!takeValue(&line.location))
                return invalid(arg + QStringLiteral(" needs the location to write to"));
        }
    }
    return line;
}

} // namespace shell
