/*
 * Gathers the administration services that work on one open database and share its settings and
 * templates folder. The restore gets the database's own folder when it is a SQLite file, so its
 * temporary copy lands on the same filesystem and replaces the file by a rename; for a server
 * database it gets none. replace() always restores into the location the database had when the
 * services were built.
 */
#include "admin/Services.h"

#include "store/Database.h"
#include "store/Location.h"

#include <QFileInfo>

namespace admin {

namespace {
QString folderOf(store::Database &db)
{
    // An empty folder makes Restore::prove write the database copy in the system temporary folder
    // instead.
    return db.engine() == store::Engine::SQLite ? QFileInfo(db.location().filePath).absolutePath() : QString();
}
} // namespace

Services::Services(store::Database &db, store::SettingsStore &stored, store::WorkstationSettings &workstation,
                   const QString &templatesFolder, const QString &programFolder, QString location)
    : settings(db, stored, workstation)
    , archive(db, workstation, templatesFolder, programFolder)
    , restore(folderOf(db), templatesFolder)
    , wipe(db, archive)
    , webExport(db, workstation, templatesFolder)
    , notices(db, stored, workstation)
    , activity(db)
    , m_location(std::move(location))
    , m_where(std::make_unique<store::Location>(db.location()))
{
}

Services::~Services() = default;

core::Result<void> Services::replace(ProvenArchive &proven, const ArchiveProgress &progress) const
{
    // The target is the location copied at construction, not whatever the database reports now.
    return restore.replace(proven, *m_where, progress);
}

} // namespace admin
