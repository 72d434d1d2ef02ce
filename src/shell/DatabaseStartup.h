#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace core {
class Clock;
class Prompt;
} // namespace core

namespace store {
class Database;
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace shell {

// Finds, compacts, opens and upgrades the database at start-up and loads its settings,
// with the questions and messages the user sees when something is missing or broken.
class DatabaseStartup
{
public:
    // Lets the user look for a database file; an empty result means cancelled.
    using FilePicker = std::function<QString()>;

    DatabaseStartup(core::Prompt &prompt, store::WorkstationSettings &workstation, const core::Clock &clock,
                    FilePicker pickFile);

    struct Opened
    {
        std::unique_ptr<store::Database> db;
        std::unique_ptr<store::SettingsStore> settings;
    };

    // `locationOverride` runs on another database this time without storing it.
    // `defaultPath` is created when missing (the first start of a new installation);
    // any other missing file leads to the question whether to look for it.
    // Empty when start-up must stop: the user gave up, or the failure messages were shown.
    std::optional<Opened> open(const std::optional<QString> &locationOverride, const QString &defaultPath);

private:
    std::optional<QString> locateFile(QString path, bool remember, const QString &defaultPath);
    void reportFailure(const QString &details);

    core::Prompt &m_prompt;
    store::WorkstationSettings &m_workstation;
    const core::Clock &m_clock;
    FilePicker m_pickFile;
};

} // namespace shell
