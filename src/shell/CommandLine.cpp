#include "shell/CommandLine.h"

namespace shell {

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: vedrina [--database LOCATION]\n"
        "       vedrina --migrate LOCATION\n"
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
        "  --version            print the program's version\n"
        "  --help               print this text\n");
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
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
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(QLatin1String("--")) && eq > 0) {
            inlineValue = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasInlineValue = true;
        }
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
        else
            return invalid(QStringLiteral("unknown argument: ") + arguments[i]);

        if (modeSet)
            return invalid(QStringLiteral("give only one of --database, --migrate, --version, --help"));
        modeSet = true;
        line.mode = mode;
        if ((mode == Mode::Migrate || mode == Mode::Run) && !takeValue(&line.location))
            return invalid(arg + QStringLiteral(" needs a database location"));
    }
    return line;
}

} // namespace shell
