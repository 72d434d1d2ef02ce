#pragma once

#include "admin/JetImport.h"
#include "store/Database.h"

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
class DbError;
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
    // Keeps the technical detail of a failure the user was told of in plain words.
    using Log = std::function<void(const QString &detail)>;

    DatabaseStartup(core::Prompt &prompt, store::WorkstationSettings &workstation, const core::Clock &clock,
                    FilePicker pickFile, Log log = {});

    struct Opened
    {
        std::unique_ptr<store::Database> db;
        std::unique_ptr<store::SettingsStore> settings;
    };

    // `locationOverride` runs on another database this time without storing it; a file
    // it names must be there. `defaultPath` is created when missing (the first start of
    // a new installation); any other missing file of the settings leads to the question
    // whether to look for it. The database is identified before anything is written to
    // it: another program's, or one of a newer version of this program, is refused as
    // it is. A Jet file of the shop's earlier program is offered for import: on Yes its
    // data goes into a new database that takes its path, the Jet file kept beside. Empty when start-up must stop: the user gave up, or the failure messages
    // were shown.
    // Read-only (an archive looked into): nothing is upgraded or compacted, and a database
    // of another schema version is refused.
    // What the start-up failure's restore question runs on Yes, with the location that
    // failed.
    void setArchiveRestore(std::function<void(const QString &location)> restore) { m_restore = std::move(restore); }
    // Runs long work (a Jet file's import) with where it stands shown under `title`;
    // without it the work runs unseen.
    using ShowProgress =
        std::function<void(const QString &title, const std::function<void(const admin::ProgressFunction &)> &work)>;
    void setShowProgress(ShowProgress show) { m_showProgress = std::move(show); }

    // `remember`: the override becomes this workstation's database once it opened (one
    // chosen in the settings); a failure leaves the stored one as it was.
    std::optional<Opened> open(const std::optional<QString> &locationOverride, const QString &defaultPath,
                               store::Database::Access access = store::Database::Access::ReadWrite,
                               bool remember = false);

private:
    std::optional<QString> locateFile(QString path, const QString &defaultPath);
    bool importJetFile(const QString &path);
    void report(const store::DbError &failure, bool opening);
    void refuse(const QString &reason);

    core::Prompt &m_prompt;
    store::WorkstationSettings &m_workstation;
    const core::Clock &m_clock;
    FilePicker m_pickFile;
    Log m_log;
    std::function<void(const QString &location)> m_restore;
    ShowProgress m_showProgress;
    QString m_location; // being opened
};

} // namespace shell
