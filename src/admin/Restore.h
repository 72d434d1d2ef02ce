#pragma once

#include "admin/ArchiveFile.h"
#include "admin/DatabaseFigures.h"
#include "core/Result.h"
#include "store/AuditActor.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace store { struct Location; }

namespace admin {

// An archive read whole and its database proven: integrity, the manifest's figures, a
// schema version this program knows. Its files wait under temporary names until they
// replace the current ones, and go away with it when they never do.
class ProvenArchive
{
public:
    ~ProvenArchive();
    ProvenArchive(const ProvenArchive &) = delete;
    ProvenArchive &operator=(const ProvenArchive &) = delete;

    const DatabaseFigures &figures() const { return m_figures; }
    QStringList templates() const { return m_templates.keys(); }

private:
    friend class Restore;
    ProvenArchive() = default;

    QString m_source;                   // the archive file
    QString m_database;                 // the database taken out, a temporary file
    QMap<QString, QString> m_templates; // base name -> temporary file beside its place
    DatabaseFigures m_figures;
};

// Puts an archive back: first it is read and proven with the current database left as it
// is; only then does it replace the database (and the templates) in one step.
class Restore
{
public:
    // `databaseFolder`: where the database file lives (its temporary copy is made there,
    // so that it replaces the file by a rename); empty for a server database.
    // `templatesFolder`: where the templates go.
    Restore(QString databaseFolder, QString templatesFolder);

    // The question asked before a restore.
    static core::DomainError question();

    // Reads the whole archive and proves it. Nothing is changed.
    core::Result<std::unique_ptr<ProvenArchive>> prove(const QString &archivePath,
                                                       const ArchiveProgress &progress = {});

    // Replaces the database at `target` and then the templates. A database file must be
    // closed by the program first: any connection still on it, as a server database open
    // in another copy of the program, is refused with the in-use message and nothing is
    // changed. A server database is refilled in one transaction that also moves its
    // identity counters and checks the figures again before it commits. `progress`
    // hears each table (and may throw to stop, leaving everything as it was).
    core::Result<void> replace(ProvenArchive &archive, const store::Location &target,
                               const ArchiveProgress &progress = {}) const;

    // Both steps, for a database nobody holds open.
    core::Result<void> run(const QString &archivePath, const store::Location &target,
                           const ArchiveProgress &progress = {});

    static core::DomainError failed(const QString &reason);
    static core::DomainError inUse();

    // Who restores: the restored database's activity log names him. Without one (a
    // restore before anybody logged in) the log gets no entry.
    void setActor(store::AuditActor actor) { m_actor = std::move(actor); }

private:
    void recordRestore(const ProvenArchive &archive, const store::Location &target) const;
    void replaceFile(ProvenArchive &archive, const QString &path) const;
    void refillServer(ProvenArchive &archive, const store::Location &target, const ArchiveProgress &progress) const;

    QString m_databaseFolder;
    QString m_templatesFolder;
    std::optional<store::AuditActor> m_actor;
};

namespace archivereason {
QString notProven();
QString fromNewerProgram();
} // namespace archivereason

} // namespace admin
