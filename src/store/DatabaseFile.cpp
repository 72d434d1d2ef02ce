/*
 * Places and looks after the embedded SQLite file: a default path under the program's folder, with
 * the user's data folder as a fallback; tests for network locations; a header check for a file cut
 * short; and an in-place rebuild that reclaims free pages. compact() works through an open
 * Database and Query, while the other functions work on paths alone.
 */
#include "store/DatabaseFile.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#if defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace store::databasefile {

QString fileName() { return QStringLiteral("Velmora.sv"); }

namespace {
QString pathBelow(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("DataBase/") + fileName());
}

bool canWriteInto(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // Creating the temporary file proves the folder is writable; the file is removed when the
    // probe goes out of scope.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open();
}
} // namespace

QString defaultPath(const QString &programDir, const QString &userDataDir)
{
    const QString preferred = pathBelow(programDir);
    // A file already present under the program's folder wins even if that folder is read-only now,
    // so an installation keeps its data.
    if (QFileInfo::exists(preferred) || canWriteInto(QFileInfo(preferred).absolutePath()))
        return QDir::cleanPath(preferred);
    return QDir::cleanPath(pathBelow(userDataDir));
}

bool isNetworkPath(const QString &path)
{
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

bool isOnNetworkFileSystem(const QString &path)
{
#if defined(Q_OS_LINUX)
    QFileInfo info(path);
    // statfs needs a path that exists, so for a file not yet made its folder is asked.
    const QString existing = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    // A failing statfs counts as local.
    if (statfs(QFile::encodeName(existing).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
#else
    return isNetworkPath(path);
#endif
}

bool isTruncated(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const auto big = [&](int at, int bytes) {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(header[at + i]);
        return value;
    };
    // The two-byte page size stores 65536 as 1: bytes 0x00 0x01 give 65536, and 0x10 0x00 give
    // 4096.
    const quint64 pageSize = big(16, 2) == 1 ? 65536 : big(16, 2);
    const quint64 pages = big(28, 4);
    // The page count is kept only by writers that also set the version number at 92
    // to the change counter at 24; otherwise it may be stale.
    if (pageSize < 512 || pages == 0 || big(24, 4) != big(92, 4))
        return false;
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 32) // more than the log's own header
        return false;
    // With 4096-byte pages, a count of 10 pages needs 40960 bytes, so a 32768-byte file is
    // truncated.
    return quint64(file.size()) < pageSize * pages;
}

Compaction compact(Database &db)
{
    const QString path = db.location().filePath;
    if (db.engine() != Engine::SQLite || isNetworkPath(path) || isOnNetworkFileSystem(path))
        return Compaction::Skipped;
    try {
        const auto pages = [&db](const QString &pragma) {
            Query q(db, pragma);
            q.exec();
            return q.next() ? q.integer(0) : 0;
        };
        // Rebuilding the whole file pays only when much of it is free.
        if (pages(QStringLiteral("pragma freelist_count")) * 4 <= pages(QStringLiteral("pragma page_count")))
            return Compaction::NothingToReclaim;
        // Another copy working on the file makes VACUUM fail at once instead of waiting.
        Query(db, QStringLiteral("pragma busy_timeout = 0")).exec();
        // The guard restores the usual wait whether vacuum succeeds or throws. A failure to
        // restore it is swallowed, so it cannot replace the result.
        const auto restoreWaiting = qScopeGuard([&db] {
            try {
                Query(db, QStringLiteral("pragma busy_timeout = %1").arg(Database::kBusyTimeoutMs)).exec();
            } catch (const DbError &) {
            }
        });
        Query(db, QStringLiteral("vacuum")).exec();
        return Compaction::Compacted;
    } catch (const DbError &) {
        // Any DbError raised inside, including vacuum refused on a file that is busy, ends here as
        // Failed rather than escaping to start-up.
        return Compaction::Failed;
    }
}

} // namespace store::databasefile
