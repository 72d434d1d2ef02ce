#pragma once

#include "admin/ActivityLog.h"
#include "admin/Archive.h"
#include "admin/ClientNotices.h"
#include "admin/Restore.h"
#include "admin/Settings.h"
#include "admin/WebExport.h"
#include "admin/Wipe.h"

#include <QString>
#include <memory>

namespace store {
class Database;
struct Location;
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace admin {

// The administration's services on the database the program works on: the settings,
// archives, their restore, the wipe, the web export.
class Services
{
public:
    // `location`: the database as the program opened it (a file path or a server URL),
    // to open it again after a restore.
    Services(store::Database &db, store::SettingsStore &settings, store::WorkstationSettings &workstation,
             const QString &templatesFolder, const QString &programFolder, QString location);
    ~Services();

    Settings settings;
    Archive archive;
    Restore restore;
    Wipe wipe;
    WebExport webExport;
    ClientNotices notices;
    ActivityLog activity; // who did what: read only

    const QString &location() const { return m_location; }
    const store::Location &where() const { return *m_where; }
    // Replaces this database with a proven archive; the program's own connection must be
    // closed first.
    core::Result<void> replace(ProvenArchive &proven, const ArchiveProgress &progress = {}) const;

private:
    QString m_location;
    std::unique_ptr<store::Location> m_where;
};

} // namespace admin
