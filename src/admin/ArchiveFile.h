#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QFile;
class QIODevice;

namespace admin {

// The program's own archive file: a title and named entries, each compressed with
// deflate, and at the end a checksum of every byte before it, so that one altered or
// missing byte anywhere is found before anything is taken out.
//
//   "VDRARCH" 0x1A, format (u16), title (u16 length + UTF-8)
//   per entry: kind (u8: 1 file, 2 manifest), name (u16 length + UTF-8),
//              chunks of deflate data (u32 length + bytes), a zero length,
//              size (u64) and CRC-32 (u32) of the original bytes
//   end:       kind 0, entry count (u32), CRC-32 (u32) of every byte before it
// Numbers are little-endian. The entries are written and read in one pass.

// What went wrong with an archive, in the user's words.
class ArchiveError : public std::runtime_error
{
public:
    explicit ArchiveError(const QString &reason)
        : std::runtime_error(reason.toStdString())
    {
    }
    QString reason() const { return QString::fromStdString(what()); }
};

enum class EntryKind : quint8 { File = 1, Manifest = 2 };

struct ArchiveEntry
{
    EntryKind kind = EntryKind::File;
    QString name;
    qint64 size = 0;
};

// Called with the entry being written or read and the share of the whole done (0-100).
using ArchiveProgress = std::function<void(const QString &name, int percent)>;

class ArchiveWriter
{
public:
    // Creates `path` (an existing file is replaced). Throws ArchiveError.
    ArchiveWriter(const QString &path, const QString &title);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    void addFile(EntryKind kind, const QString &name, const QString &sourcePath, const ArchiveProgress &progress = {},
                 qint64 totalBytes = 0);
    void addBytes(EntryKind kind, const QString &name, const QByteArray &bytes);
    // Writes the end and makes sure every byte is on the disk. Throws ArchiveError.
    void finish();

private:
    void write(const char *data, qint64 size);
    void writeHeader(EntryKind kind, const QString &name);
    void compress(QIODevice &source, const QString &name, const ArchiveProgress &progress, qint64 totalBytes);

    std::unique_ptr<QFile> m_file;
    quint32 m_crc = 0;
    quint32 m_entries = 0;
    qint64 m_done = 0; // original bytes compressed so far, for the progress
};

class ArchiveReader
{
public:
    // Where an entry's bytes go; null to check the entry without keeping it.
    using Sink = std::function<QIODevice *(const ArchiveEntry &entry)>;

    // Reads the whole archive once, checking every entry and the closing checksum, and
    // hands each entry's bytes to its sink. Throws ArchiveError at the first fault; what
    // the sinks received is then not to be used.
    static QList<ArchiveEntry> read(const QString &path, const Sink &sink, QString *title = nullptr,
                                    const ArchiveProgress &progress = {});
};

// The archive's reasons, shown after the screen's own message.
namespace archivereason {
QString cannotRead();
QString notAnArchive();
QString damaged();
QString newerFormat();
QString cannotWrite(const QString &detail);
} // namespace archivereason

} // namespace admin
