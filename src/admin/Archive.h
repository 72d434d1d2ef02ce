#pragma once

#include "admin/ArchiveFile.h"
#include "core/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace store {
class Database;
class WorkstationSettings;
} // namespace store

namespace admin {

struct ArchiveWritten
{
    QString path;
    qint64 archivedBytes = 0; // the files taken in, before compression
    qint64 archiveBytes = 0;  // the archive file

    // How much smaller the archive is than what it holds, in whole percent.
    int compression() const;
    // "Архивирането базите данни е успешно. Компресията е N %"
    QString successText() const;
};

// Writes archives of the whole state: a snapshot of the database (taken while the
// connection stays open and others work on) and the templates kept beside it, with a
// manifest of the database's figures. An archive counts only once it has been read back
// from the disk and its database proven against the manifest; until then it lives under
// a temporary name, so a failure leaves every earlier archive whole.
class Archive
{
public:
    // `templatesFolder`: where the print templates live (beside the database file; on a
    // server database, the workstation's data folder). `programFolder`: the archive folder
    // until the first archive chooses one.
    Archive(store::Database &db, store::WorkstationSettings &workstation, QString templatesFolder,
            QString programFolder);

    static QString title();            // "Service bases"
    static QString autoArchiveName();  // "AutoArchive.srz"
    static QString backupName();       // "backup of AutoArchive.srz"
    // The files kept beside the database that an archive takes when they are there.
    static QStringList templateNames();

    // What an archive would hold now: the database, then the templates found.
    QStringList contents() const;
    // Where the archive dialogs open and the automatic archive goes; set to the program's
    // folder the first time.
    QString folder();
    // The name proposed for a manual archive: the day as 2006-03-07.
    static QString suggestedName(const QDate &today);
    // That name, with the extension, in the archive folder.
    QString proposedPath(const QDate &today);

    // A manual archive at `target`. Afterwards the archive folder is the target's, unless
    // the target is on the floppy drive.
    core::Result<ArchiveWritten> write(const QString &target, const ArchiveProgress &progress = {});
    // The automatic archive "AutoArchive.srz" in the archive folder; the one it replaces
    // becomes "backup of AutoArchive.srz", only once the new one is proven.
    core::Result<ArchiveWritten> writeAutomatic(const ArchiveProgress &progress = {});

    // A path on the floppy drive ("A:..."), where the user is asked for an empty disk.
    static bool onFloppy(const QString &path);

private:
    ArchiveWritten writeProven(const QString &target, const ArchiveProgress &progress,
                               const std::function<void(const QString &temporary)> &putInPlace);

    store::Database &m_db;
    store::WorkstationSettings &m_workstation;
    QString m_templatesFolder;
    QString m_programFolder;
};

// Moves `from` onto `to` in one step, replacing `to` when it exists. Throws ArchiveError.
void renameOver(const QString &from, const QString &to);

} // namespace admin
