/*
 * Restores an archive in two phases: prove() reads every entry into temporary files, checks the
 * manifest and then the database against the manifest's figures, leaving the current data
 * untouched; replace() then puts the database in place, by renaming a SQLite file over the locked
 * current one or by refilling a server database in one transaction, and then renames the
 * templates. ProvenArchive owns the temporary files and deletes whatever was never moved, so a
 * refusal at any point cleans up when it is destroyed. Refused carries an in-use answer out of the
 * inner steps, and ArchiveError becomes a failure message. An audit entry is added after a
 * successful replace when an actor is set.
 */
#include "admin/Restore.h"

#include "admin/Archive.h"
#include "admin/Snapshot.h"
#include "admin/Tables.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Ddl.h"
#include "store/DbError.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace admin {

namespace archivereason {
QString notProven() { return QStringLiteral("Базата данни в архива не е изправна."); }
QString fromNewerProgram()
{
    return QStringLiteral("Архивът е направен от по-нова версия на програмата.");
}
} // namespace archivereason

namespace {

// A refusal met deep inside a step, carried out to the service's boundary.
struct Refused
{
    core::DomainError error;
};

QString temporaryIn(const QString &folder, const QString &name)
{
    // The leading dot and random 32-bit tag, as eight zero-padded hex digits, make names like
    // ".shop.db.00001a2b.restoring"; opening with NewOnly then fails rather than overwrite a file
    // that happens to exist.
    return QDir(folder).filePath(QStringLiteral(".%1.%2.restoring")
                                     .arg(name)
                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

// An entry's name without any folders it was stored with.
QString baseName(const QString &name)
{
    QString plain = name;
    plain.replace(u'\\', u'/');
    // Backslashes count as separators too, so "a\b/c.txt" gives "c.txt"; a name ending in a
    // separator leaves nothing and is refused below, as are "." and "..", which would escape the
    // target folder.
    plain = plain.mid(plain.lastIndexOf(u'/') + 1);
    if (plain.isEmpty() || plain == u"." || plain == u".." || plain.contains(QChar(0)))
        throw ArchiveError(archivereason::damaged());
    return plain;
}

int latestVersion()
{
    const auto steps = store::schemaMigrations();
    // The version of the last migration step, taken as the newest this program knows; 0 when there
    // are none.
    return steps.empty() ? 0 : steps.back().version;
}

} // namespace

ProvenArchive::~ProvenArchive()
{
    // Anything still named here was never moved into place; replace clears these members after
    // each rename so that the files put in place are not removed.
    if (!m_database.isEmpty())
        QFile::remove(m_database);
    for (const QString &path : std::as_const(m_templates))
        QFile::remove(path);
}

Restore::Restore(QString databaseFolder, QString templatesFolder)
    : m_databaseFolder(std::move(databaseFolder))
    , m_templatesFolder(std::move(templatesFolder))
{
}

core::DomainError Restore::question()
{
    return {QStringLiteral("Внимание! Базите данни ще бъдат презаписани и текущите\n"
                           "Ви данни ще бъдат заменени с тези от архива\n\nЖелаете ли да продължите?"),
            QStringLiteral("ВНИМАНИЕ"), {}, core::PromptIcon::Question, QStringLiteral("restore")};
}

core::DomainError Restore::failed(const QString &reason)
{
    return {QStringLiteral("Грешка при възстановяването!") + u'\n' + reason};
}

core::DomainError Restore::inUse()
{
    // The "e" of "сe" is a Latin letter, as the users have always seen it.
    return {QStringLiteral("В момента базата данни сe използва от друг потребител"), QStringLiteral("Внимание"), {},
            core::PromptIcon::Warning};
}

core::Result<std::unique_ptr<ProvenArchive>> Restore::prove(const QString &archivePath,
                                                           const ArchiveProgress &progress)
{
    std::unique_ptr<ProvenArchive> proven(new ProvenArchive);
    proven->m_source = archivePath;
    try {
        QByteArray manifestBytes;
        QBuffer manifestBuffer(&manifestBytes);
        manifestBuffer.open(QIODevice::WriteOnly);
        bool manifestRead = false;
        QString databaseName;
        std::vector<std::unique_ptr<QFile>> files;
        ArchiveReader::read(archivePath, [&](const ArchiveEntry &entry) -> QIODevice * {
            if (entry.kind == EntryKind::Manifest) {
                if (manifestRead)
                    throw ArchiveError(archivereason::damaged());
                manifestRead = true;
                return &manifestBuffer;
            }
            // This runs at the first entry that is not the manifest, so the manifest must come
            // first; without it the empty bytes parse to an empty object, and the archive is
            // refused as not one of the program's.
            if (databaseName.isEmpty()) { // the manifest, read whole by now, names the database
                const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes).object();
                if (manifest.value(QStringLiteral("program")).toString() != u"Vedrina")
                    throw ArchiveError(archivereason::notAnArchive());
                databaseName = baseName(manifest.value(QStringLiteral("database")).toString());
            }
            const QString name = baseName(entry.name);
            QString path;
            // Only the first entry bearing the database's name becomes the database, written in
            // the database folder so it can later replace the file by a rename; every other entry,
            // a second copy of that name included, is a template.
            if (name == databaseName && proven->m_database.isEmpty()) {
                path = proven->m_database = temporaryIn(m_databaseFolder.isEmpty() ? QDir::tempPath() : m_databaseFolder,
                                                        name);
            } else {
                // Two templates with the same base name would overwrite each other, so the archive
                // counts as damaged.
                if (proven->m_templates.contains(name))
                    throw ArchiveError(archivereason::damaged());
                path = temporaryIn(m_templatesFolder, name);
                proven->m_templates.insert(name, path);
            }
            files.push_back(std::make_unique<QFile>(path));
            if (!files.back()->open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw ArchiveError(archivereason::cannotWrite(files.back()->errorString()));
            return files.back().get();
        }, nullptr, progress);
        for (auto &file : files)
            if (!file->flush())
                throw ArchiveError(archivereason::cannotWrite(file->errorString()));
        // Clearing closes the files before the database file is opened and proven.
        files.clear();
        const auto manifestFigures = DatabaseFigures::fromJson(
            QJsonDocument::fromJson(manifestBytes).object().value(QStringLiteral("figures")).toObject());
        // Checked after the read so that an archive lacking a manifest, a database or parseable
        // figures is refused even when every entry was written.
        if (!manifestRead || proven->m_database.isEmpty() || !manifestFigures)
            throw ArchiveError(archivereason::damaged());
        if (manifestFigures->version > latestVersion())
            throw ArchiveError(archivereason::fromNewerProgram());
        try {
            proven->m_figures = proveDatabaseFile(proven->m_database);
        } catch (const store::DbError &) {
            throw ArchiveError(archivereason::notProven());
        }
        // An empty difference means every figure matches; any other text means the database in the
        // archive is not the one the manifest describes.
        if (!manifestFigures->differenceFrom(proven->m_figures).isEmpty())
            throw ArchiveError(archivereason::notProven());
    } catch (const ArchiveError &e) {
        // Returning here destroys proven, which removes every temporary file written so far.
        return failed(e.reason());
    }
    return proven;
}

void Restore::replaceFile(ProvenArchive &archive, const QString &path) const
{
    // The file is taken for this connection alone before it is replaced: out of
    // write-ahead logging (which needs every other connection gone, and leaves no -wal or
    // -shm behind), then locked against every reader.
    sqlite3 *holder = nullptr;
    // Closes the handle when the function leaves, by rename or by throw, so the exclusive lock
    // lasts until the file has been replaced; closing a null handle does nothing.
    struct Close { sqlite3 *&db; ~Close() { sqlite3_close_v2(db); } } close{holder};
    if (QFileInfo::exists(path)) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &holder, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw Refused{inUse()};
        // A zero timeout makes a lock held by another connection fail at once with BUSY instead of
        // waiting.
        sqlite3_busy_timeout(holder, 0);
        for (const char *step : {"pragma journal_mode = delete", "begin exclusive"}) {
            // Masking reduces an extended result code to its primary one so the comparison below
            // holds for both.
            const int rc = sqlite3_exec(holder, step, nullptr, nullptr, nullptr) & 0xFF;
            // A file the engine cannot read at all is no database to keep: it is replaced.
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                throw Refused{inUse()};
        }
    }
    // The leftovers of the old file are removed so the engine does not apply them to the restored
    // one.
    for (const char *companion : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(companion));
    renameOver(archive.m_database, path);
    // Cleared so the destructor of the archive does not delete the file now in place.
    archive.m_database.clear();
}

void Restore::refillServer(ProvenArchive &archive, const store::Location &target,
                           const ArchiveProgress &progress) const
{
    auto server = store::Database::open(target);
    {
        store::Query others(*server, QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                                    "current_database() and application_name = :app and pid <> "
                                                    "pg_backend_pid()"));
        // Any other session on this database under the program's application name counts as a user
        // still working in it.
        others.bind(QStringLiteral(":app"), QStringLiteral("Vedrina")).exec();
        if (others.next() && others.integer(0) > 0)
            throw Refused{inUse()};
    }
    // Both sides are brought to this program's latest schema so their tables can be compared and
    // copied one to one.
    store::Migrator(*server).migrate();
    auto copy = store::Database::open(archive.m_database);
    // The figures proven are those to meet, unless an older archive was upgraded since.
    const int version = store::Migrator(*copy).migrate();
    const DatabaseFigures expected =
        version == archive.m_figures.version ? archive.m_figures : DatabaseFigures::of(*copy);
    QStringList names = copy->tableNames();
    QStringList serverNames = server->tableNames();
    names.sort();
    serverNames.sort();
    // Sorted so that only the set of names matters, not the order each database lists them in.
    if (names != serverNames)
        throw store::DbError(QStringLiteral("The server database has other tables than the archive"), {},
                             serverNames.join(u','));

    store::Transaction t(*server);
    tables::empty(*server, names);
    tables::copy(*copy, *server, names, [&](const QString &table, int index) {
        if (progress)
            progress(table, int(index * 100 / names.size()));
    });
    store::moveIdentityCounters(*server);
    // The figures are checked inside the transaction, so a mismatch throws before commit and the
    // refill is not committed.
    if (const QString difference = expected.differenceFrom(DatabaseFigures::of(*server)); !difference.isEmpty())
        throw store::DbError(QStringLiteral("The refilled database differs from the archive"), {}, difference);
    t.commit();
}

core::Result<void> Restore::replace(ProvenArchive &archive, const store::Location &target,
                                    const ArchiveProgress &progress) const
{
    try {
        if (target.engine == store::Engine::SQLite) {
            // A file is replaced in one step, so it gets a single progress report with its name.
            if (progress)
                progress(QFileInfo(target.filePath).fileName(), 0);
            replaceFile(archive, target.filePath);
        } else {
            refillServer(archive, target, progress);
        }
        // Templates are renamed only after the database was replaced, each over its file of the
        // same base name.
        for (auto t = archive.m_templates.cbegin(); t != archive.m_templates.cend(); ++t)
            renameOver(t.value(), QDir(m_templatesFolder).filePath(t.key()));
        archive.m_templates.clear();
    } catch (const Refused &r) {
        return r.error;
    } catch (const ArchiveError &e) {
        return failed(e.reason());
    }
    // Runs only after a successful replace; a refusal or failure returns before it.
    recordRestore(archive, target);
    if (progress)
        progress(QString(), 100);
    return {};
}

void Restore::recordRestore(const ProvenArchive &archive, const store::Location &target) const
{
    if (!m_actor)
        return;
    try {
        auto restored = store::Database::open(target);
        // An archive of a release before the log gets it when the program upgrades it.
        if (restored->hasTable(QStringLiteral("audit")))
            store::recordAudit(*restored, *m_actor, store::AuditEvent::Restore, 0,
                               store::AuditChanges().added(QStringLiteral("file"),
                                                           QDir::toNativeSeparators(archive.m_source)));
    } catch (const store::DbError &) {
        // The data is back whatever becomes of its log entry.
    }
}

core::Result<void> Restore::run(const QString &archivePath, const store::Location &target,
                                const ArchiveProgress &progress)
{
    // On failure the proven archive does not exist, so there are no temporary files to clean up.
    auto proven = prove(archivePath, progress);
    if (!proven)
        return proven.error();
    return replace(*proven.value(), target, progress);
}

} // namespace admin
