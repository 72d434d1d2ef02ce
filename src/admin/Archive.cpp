/*
 * Writes archives of the database and the templates found beside it, and accepts one only after
 * reading it back. writeProven snapshots the database into a temporary folder, writes a manifest
 * and every file under a hidden temporary name beside the target, then reads that file back. It
 * extracts the manifest and the database and checks the entry count, the manifest and the
 * database's figures. Only then does it hand the file to a putInPlace step: write renames it
 * straight onto the target, while writeAutomatic first moves the previous automatic archive to the
 * backup name. Every ArchiveError becomes a DomainError with the reason on its own line.
 */
#include "admin/Archive.h"

#include "admin/Snapshot.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/DbError.h"
#include "store/WorkstationSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace admin {

namespace {

// The manifest key under which the database's figures are stored and later compared.
QString manifestVersionKey() { return QStringLiteral("figures"); }

// A file that is removed again unless it was kept.
struct Scratch
{
    // The destructor also runs when writing or proving throws, so a half-written temporary file
    // does not stay on the disk.
    QString path;
    bool kept = false;
    ~Scratch()
    {
        if (!kept && !path.isEmpty())
            QFile::remove(path);
    }
};

// The temporary file sits in the target's own folder so the final rename stays on one volume. For
// x.srz it is ".x.srz.<8 hex digits>.part".
QString temporaryBeside(const QString &target)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                           .arg(info.fileName())
                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

} // namespace

// With 1000 bytes taken in and a 250-byte archive the result is 100 - 25 = 75. With 333 bytes it
// is 100 - 33 = 67, since the division truncates. A byte count of zero or less gives 0 and avoids
// dividing by zero.
int ArchiveWritten::compression() const
{
    if (archivedBytes <= 0)
        return 0;
    return int(100 - archiveBytes * 100 / archivedBytes);
}

QString ArchiveWritten::successText() const
{
    return QStringLiteral("Архивирането базите данни е успешно. Компресията е %1 %").arg(compression());
}

// std::filesystem::rename replaces an existing file at `to`. The error_code form reports a failure
// without throwing, and the code turns it into an ArchiveError carrying the system message.
void renameOver(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdWString()), std::filesystem::path(to.toStdWString()),
                            error);
    if (error)
        throw ArchiveError(archivereason::cannotWrite(QString::fromStdString(error.message())));
}

Archive::Archive(store::Database &db, store::WorkstationSettings &workstation, QString templatesFolder,
                 QString programFolder)
    : m_db(db)
    , m_workstation(workstation)
    , m_templatesFolder(std::move(templatesFolder))
    , m_programFolder(std::move(programFolder))
{
}

QString Archive::title() { return QStringLiteral("Service bases"); }
QString Archive::autoArchiveName() { return QStringLiteral("AutoArchive.srz"); }
QString Archive::backupName() { return QStringLiteral("backup of AutoArchive.srz"); }

QStringList Archive::templateNames()
{
    return {QStringLiteral("rejected_wars.rtf"), QStringLiteral("export_html.bin"), QStringLiteral("change_sn.rtf"),
            QStringLiteral("change_sn.txt"),     QStringLiteral("serv_order.rtf"),  QStringLiteral("serv_order.txt"),
            QStringLiteral("conditioners.rtf"),  QStringLiteral("conditioners.txt")};
}

QStringList Archive::contents() const
{
    QStringList names{store::databasefile::fileName()};
    const QDir folder(m_templatesFolder);
    for (const QString &name : templateNames())
        if (QFileInfo(folder.filePath(name)).isFile())
            names << name;
    return names;
}

QString Archive::proposedPath(const QDate &today)
{
    return QDir(folder()).filePath(suggestedName(today) + QStringLiteral(".srz"));
}

QString Archive::folder()
{
    // On first use no folder is stored, so the program folder is saved and later calls return it.
    QString dir = m_workstation.archiveDir();
    if (dir.isEmpty()) {
        dir = m_programFolder;
        m_workstation.setArchiveDir(dir);
    }
    return dir;
}

QString Archive::suggestedName(const QDate &today) { return today.toString(QStringLiteral("yyyy-MM-dd")); }

// Only the first character is tested, so any path starting with A or a counts.
bool Archive::onFloppy(const QString &path) { return path.startsWith(u'A') || path.startsWith(u'a'); }

ArchiveWritten Archive::writeProven(const QString &target, const ArchiveProgress &progress,
                                    const std::function<void(const QString &temporary)> &putInPlace)
{
    // The folder holds the snapshot and the extracted copy and is removed with them when the
    // method returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw ArchiveError(archivereason::cannotWrite(scratch.errorString()));
    const QString snapshotPath = scratch.filePath(QStringLiteral("snapshot.sv"));
    if (progress)
        progress(store::databasefile::fileName(), 0);
    // The figures are written into the manifest and later compared with those of the copy read
    // back.
    const DatabaseFigures figures = snapshot(m_db, snapshotPath);

    // The manifest comes first: a reader knows the database entry when it meets it.
    const QStringList names = contents();
    QJsonObject manifest{{QStringLiteral("program"), QStringLiteral("Vedrina")},
                         {QStringLiteral("title"), title()},
                         {QStringLiteral("database"), store::databasefile::fileName()},
                         {QStringLiteral("files"), QJsonArray::fromStringList(names)},
                         {manifestVersionKey(), figures.toJson()}};
    // The total size taken in: the snapshot plus each template listed after the database, which
    // contents() always puts first.
    qint64 archived = QFileInfo(snapshotPath).size();
    const QDir templates(m_templatesFolder);
    for (const QString &name : names.mid(1))
        archived += QFileInfo(templates.filePath(name)).size();

    Scratch temporary{temporaryBeside(target)};
    {
        // The block ends the writer's life before its file is read back.
        ArchiveWriter writer(temporary.path, title());
        writer.addBytes(EntryKind::Manifest, QString(), QJsonDocument(manifest).toJson(QJsonDocument::Compact));
        writer.addFile(EntryKind::File, names.first(), snapshotPath, progress, archived);
        for (const QString &name : names.mid(1))
            writer.addFile(EntryKind::File, name, templates.filePath(name), progress, archived);
        writer.finish();
    }

    // Proven from the disk: every entry and checksum read back, the database taken out
    // again, checked by the engine and measured against the manifest.
    const QString extracted = scratch.filePath(QStringLiteral("proof.sv"));
    QFile proof(extracted);
    QByteArray readManifest;
    QBuffer manifestBuffer(&readManifest);
    manifestBuffer.open(QIODevice::WriteOnly);
    // The manifest goes into memory and the first entry named like the database into the proof
    // file. Any other entry gets no device and is not kept.
    const auto entries = ArchiveReader::read(temporary.path, [&](const ArchiveEntry &entry) -> QIODevice * {
        if (entry.kind == EntryKind::Manifest)
            return &manifestBuffer;
        if (entry.name == names.first() && !proof.isOpen()) {
            if (!proof.open(QIODevice::WriteOnly))
                throw ArchiveError(archivereason::cannotWrite(proof.errorString()));
            return &proof;
        }
        return nullptr;
    });
    proof.close();
    // The expected count adds one for the manifest to the files listed.
    if (entries.size() != names.size() + 1
        || QJsonDocument::fromJson(readManifest).object() != manifest)
        throw ArchiveError(archivereason::damaged());
    // Any difference in figures counts as damage; the text of the difference is not shown.
    const DatabaseFigures proven = proveDatabaseFile(extracted);
    if (const QString difference = figures.differenceFrom(proven); !difference.isEmpty())
        throw ArchiveError(archivereason::damaged());

    // The size is taken before putInPlace moves the temporary file away.
    ArchiveWritten written{target, archived, QFileInfo(temporary.path).size()};
    // Kept is set only after putInPlace succeeds; if putInPlace throws, Scratch removes the
    // temporary file.
    putInPlace(temporary.path);
    temporary.kept = true;
    // The archive is written and proven: a database that cannot take its entry in the log
    // now (another workstation keeps it busy past the wait) must not turn that into a
    // failure, so the entry is left out then.
    if (!m_db.isReadOnly()) {
        // Only database errors are swallowed, and only after the archive is in place.
        try {
            store::recordAudit(m_db, store::AuditEvent::Archive, 0,
                               store::AuditChanges().added(QStringLiteral("file"), QDir::toNativeSeparators(target)));
        } catch (const store::DbError &) {
        }
    }
    if (progress)
        progress(QString(), 100);
    return written;
}

core::Result<ArchiveWritten> Archive::write(const QString &target, const ArchiveProgress &progress)
{
    try {
        // The archive folder is remembered only after a proven write, and never for the floppy
        // drive.
        auto written = writeProven(target, progress, [&](const QString &temporary) { renameOver(temporary, target); });
        if (!onFloppy(target))
            m_workstation.setArchiveDir(QFileInfo(target).absolutePath());
        return written;
    } catch (const ArchiveError &e) {
        return core::DomainError{QStringLiteral("Грешка при архивирането. Опитайте отново") + u'\n' + e.reason()};
    }
}

core::Result<ArchiveWritten> Archive::writeAutomatic(const ArchiveProgress &progress)
{
    const QDir dir(folder());
    const QString target = dir.filePath(autoArchiveName());
    try {
        return writeProven(target, progress, [&](const QString &temporary) {
            // An existing automatic archive replaces the old backup first. If the second rename
            // then fails, the previous archive survives under the backup name.
            if (QFileInfo::exists(target))
                renameOver(target, dir.filePath(backupName()));
            renameOver(temporary, target);
        });
    } catch (const ArchiveError &e) {
        return core::DomainError{QStringLiteral("Грешка при архивирането") + u'\n' + e.reason()};
    }
}

} // namespace admin
