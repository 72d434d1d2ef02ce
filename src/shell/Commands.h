#pragma once

#include <QString>

namespace company { class CompanyInfo; }
namespace core {
class Clock;
class Prompt;
} // namespace core
namespace staff { struct Session; }
namespace store {
class Database;
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace shell {

class CommandMap;
class TsrMain;

// What the commands work with, built once by the program's start.
struct ShellContext
{
    TsrMain &window;
    core::Prompt &prompt;
    const core::Clock &clock;
    staff::Session &session;
    store::Database &db;
    store::SettingsStore &settings;
    store::WorkstationSettings &workstation;
    company::CompanyInfo &company;
    QString templatesFolder; // the print templates beside the database

    // The footer of printed pages: the service's trading name and the day.
    QString printFooter() const;
};

// The rows of the command map, for the screens that exist.
void addCommands(CommandMap &map, ShellContext &context);

} // namespace shell
