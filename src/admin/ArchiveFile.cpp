/*
 * Writes and reads the archive format laid out in the header, one pass each way. ArchiveWriter
 * writes the title, then each entry through writeHeader and compress, and folds every written byte
 * into m_crc; finish then appends the entry count and that checksum, so it must be the last call.
 * ArchiveReader::read walks the same layout through Input, which rejects incomplete reads and
 * keeps the running CRC-32. It inflates each entry into the sink's device and checks each entry's
 * size and CRC. It also checks the entry count and the closing checksum before it returns the
 * entries.
 */
#include "admin/ArchiveFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace admin {

namespace {

constexpr char kMagic[8] = {'V', 'D', 'R', 'A', 'R', 'C', 'H', 0x1A};
constexpr quint16 kFormat = 1;
// Size of the read and output buffers, 256 KiB; no compressed chunk is written longer than this,
// well inside kLargestChunk.
constexpr qint64 kChunk = 256 * 1024;
// A chunk never grows beyond this when written; a larger length read is damage.
constexpr quint32 kLargestChunk = 4 * 1024 * 1024;

// zlib's crc32 takes a uInt length, so larger buffers are fed in pieces of at most 1 GiB: a 3 GiB
// buffer takes three calls, each continuing from the previous crc.
quint32 crcOf(quint32 crc, const char *data, qint64 size)
{
    while (size > 0) {
        const uInt part = uInt(std::min<qint64>(size, 1 << 30));
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef *>(data), part));
        data += part;
        size -= part;
    }
    return crc;
}

template<typename T>
QByteArray littleEndian(T value)
{
    // Gives the value as exactly sizeof(T) bytes in little-endian order, the form every number in
    // the archive takes.
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Reads the archive in order, keeping the checksum of everything read.
class Input
{
public:
    explicit Input(QFile &file) : m_file(file) {}

    // A short read is damage when the file simply ended early, and a read failure when the device
    // reports an error; only complete reads reach the checksum, so m_crc covers exactly the bytes
    // consumed so far.
    QByteArray take(qint64 size)
    {
        QByteArray bytes = m_file.read(size);
        if (bytes.size() != size)
            throw ArchiveError(m_file.error() == QFile::NoError ? archivereason::damaged() : archivereason::cannotRead());
        m_crc = crcOf(m_crc, bytes.constData(), bytes.size());
        return bytes;
    }
    template<typename T>
    T number()
    {
        return qFromLittleEndian<T>(take(sizeof(T)).constData());
    }
    // A u16 length and then that many UTF-8 bytes, so one text holds at most 65535 bytes.
    QString text()
    {
        const auto length = number<quint16>();
        return QString::fromUtf8(take(length));
    }
    quint32 crc() const { return m_crc; }
    qint64 position() const { return m_file.pos(); }

private:
    QFile &m_file;
    // Starts at 0, as the writer's m_crc does, so both sides compute the same checksum over the
    // same bytes.
    quint32 m_crc = 0;
};

} // namespace

namespace archivereason {
QString cannotRead() { return QStringLiteral("Архивът не може да бъде прочетен."); }
QString notAnArchive() { return QStringLiteral("Файлът не е архив на програмата."); }
QString damaged() { return QStringLiteral("Архивът е повреден или непълен."); }
QString newerFormat() { return QStringLiteral("Архивът е направен от по-нова версия на програмата."); }
QString cannotWrite(const QString &detail)
{
    return QStringLiteral("Архивът не може да бъде записан: %1").arg(detail);
}
} // namespace archivereason

ArchiveWriter::ArchiveWriter(const QString &path, const QString &title)
    : m_file(std::make_unique<QFile>(path))
{
    // Truncate replaces an existing file; the magic, format and title written next all go through
    // write, so they are part of the closing checksum.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ArchiveError(archivereason::cannotWrite(m_file->errorString()));
    write(kMagic, sizeof kMagic);
    write(littleEndian<quint16>(kFormat).constData(), 2);
    const QByteArray name = title.toUtf8();
    write(littleEndian<quint16>(quint16(name.size())).constData(), 2);
    write(name.constData(), name.size());
}

ArchiveWriter::~ArchiveWriter() = default;

// Every byte of the archive except the closing CRC passes through here, so m_crc is the value
// ArchiveReader::read compares at the end.
void ArchiveWriter::write(const char *data, qint64 size)
{
    if (m_file->write(data, size) != size)
        throw ArchiveError(archivereason::cannotWrite(m_file->errorString()));
    m_crc = crcOf(m_crc, data, size);
}

void ArchiveWriter::writeHeader(EntryKind kind, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // The length is stored as u16, so a name of more than 65535 UTF-8 bytes is refused instead of
    // written.
    if (utf8.size() > 0xFFFF)
        throw ArchiveError(archivereason::cannotWrite(name));
    const char k = char(kind);
    write(&k, 1);
    write(littleEndian<quint16>(quint16(utf8.size())).constData(), 2);
    write(utf8.constData(), utf8.size());
    // Counted here and written by finish; the reader compares it with the entries it found.
    ++m_entries;
}

void ArchiveWriter::compress(QIODevice &source, const QString &name, const ArchiveProgress &progress,
                             qint64 totalBytes)
{
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        throw ArchiveError(archivereason::cannotWrite(QStringLiteral("zlib")));
    // Frees the deflate state on every exit, including the throws below.
    struct End { z_stream &z; ~End() { deflateEnd(&z); } } end{z};

    QByteArray in;
    QByteArray out(int(kChunk), Qt::Uninitialized);
    quint64 size = 0;
    quint32 crc = quint32(crc32(0, nullptr, 0));
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        in = source.read(kChunk);
        // An empty read before the end means the source failed, not that it ended.
        if (in.isEmpty() && !source.atEnd())
            throw ArchiveError(archivereason::cannotWrite(source.errorString()));
        // The last block, which may be empty, is passed with Z_FINISH so that deflate closes the
        // stream.
        if (source.atEnd() || in.isEmpty())
            flush = Z_FINISH;
        size += quint64(in.size());
        crc = crcOf(crc, in.constData(), in.size());
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = uInt(in.size());
        // deflate is called again while it fills the whole output buffer, since more output may be
        // pending; each non-empty output becomes one chunk of u32 length and bytes, at most kChunk
        // long.
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR)
                throw ArchiveError(archivereason::cannotWrite(QStringLiteral("zlib")));
            const auto produced = quint32(out.size() - int(z.avail_out));
            if (produced > 0) {
                write(littleEndian<quint32>(produced).constData(), 4);
                write(out.constData(), produced);
            }
        } while (z.avail_out == 0);
        // m_done counts across all entries, so when totalBytes is the size of everything archived
        // the percentage is of the whole: 150 MiB done of 200 MiB gives 75. It is capped at 99
        // here.
        m_done += in.size();
        if (progress && totalBytes > 0)
            progress(name, int(std::min<qint64>(99, m_done * 100 / totalBytes)));
    }
    // A zero length ends the chunks; then come the original size and the CRC-32 of the
    // uncompressed bytes, which the reader checks after inflating.
    write(littleEndian<quint32>(0).constData(), 4);
    write(littleEndian<quint64>(size).constData(), 8);
    write(littleEndian<quint32>(crc).constData(), 4);
}

void ArchiveWriter::addFile(EntryKind kind, const QString &name, const QString &sourcePath,
                            const ArchiveProgress &progress, qint64 totalBytes)
{
    QFile source(sourcePath);
    // The source is opened before the header is written, so a file that cannot be opened leaves no
    // half entry in the archive.
    if (!source.open(QIODevice::ReadOnly))
        throw ArchiveError(archivereason::cannotWrite(sourcePath + QStringLiteral(": ") + source.errorString()));
    writeHeader(kind, name);
    compress(source, name, progress, totalBytes);
}

void ArchiveWriter::addBytes(EntryKind kind, const QString &name, const QByteArray &bytes)
{
    // QBuffer needs a non-const QByteArray, hence the copy; entries added this way report no
    // progress.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    writeHeader(kind, name);
    compress(buffer, name, {}, 0);
}

void ArchiveWriter::finish()
{
    // Kind 0 ends the reader's entry loop.
    const char end = 0;
    write(&end, 1);
    write(littleEndian<quint32>(m_entries).constData(), 4);
    // Written straight to the file rather than through write, so the checksum is not folded into
    // itself; the reader likewise reads it past Input.
    const QByteArray crc = littleEndian<quint32>(m_crc);
    if (m_file->write(crc) != crc.size() || !m_file->flush())
        throw ArchiveError(archivereason::cannotWrite(m_file->errorString()));
#ifdef Q_OS_WIN
    // flush only hands the bytes to the system; _commit or fsync waits until they are on the disk,
    // and a failure is thrown rather than left unnoticed.
    const bool synced = _commit(m_file->handle()) == 0;
#else
    const bool synced = fsync(m_file->handle()) == 0;
#endif
    if (!synced)
        throw ArchiveError(archivereason::cannotWrite(QStringLiteral("fsync")));
    m_file->close();
}

QList<ArchiveEntry> ArchiveReader::read(const QString &path, const Sink &sink, QString *title,
                                        const ArchiveProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArchiveError(archivereason::cannotRead() + u' ' + file.errorString());
    // Used only to turn the read position into a percentage.
    const qint64 total = file.size();
    Input input(file);
    // Peeked, not read, so that a file without the magic, or shorter than it, is reported as not
    // an archive rather than as damaged; take then consumes the same bytes into the checksum.
    const QByteArray magic = file.peek(sizeof kMagic);
    if (magic != QByteArray(kMagic, sizeof kMagic))
        throw ArchiveError(archivereason::notAnArchive());
    input.take(sizeof kMagic);
    // Equal or older formats are read; only a larger number is refused.
    if (input.number<quint16>() > kFormat)
        throw ArchiveError(archivereason::newerFormat());
    const QString archiveTitle = input.text();

    QList<ArchiveEntry> entries;
    QByteArray out(int(kChunk), Qt::Uninitialized);
    for (;;) {
        const auto kind = input.number<quint8>();
        if (kind == 0)
            break;
        if (kind != quint8(EntryKind::File) && kind != quint8(EntryKind::Manifest))
            throw ArchiveError(archivereason::damaged());
        ArchiveEntry entry{EntryKind(kind), input.text(), 0};
        // A null device, from no sink or from the sink itself, means the entry is inflated and
        // checked but its bytes are kept nowhere.
        QIODevice *target = sink ? sink(entry) : nullptr;

        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            throw ArchiveError(archivereason::cannotRead());
        struct End { z_stream &z; ~End() { inflateEnd(&z); } } end{z};
        quint64 size = 0;
        quint32 crc = quint32(crc32(0, nullptr, 0));
        bool streamEnded = false;
        for (;;) {
            const auto length = input.number<quint32>();
            if (length == 0)
                break;
            // A length over 4 MiB cannot have been written, and no chunk may follow the end of the
            // deflate stream.
            if (length > kLargestChunk || streamEnded)
                throw ArchiveError(archivereason::damaged());
            QByteArray packed = input.take(length);
            z.next_in = reinterpret_cast<Bytef *>(packed.data());
            z.avail_in = uInt(packed.size());
            // Inflates into the 256 KiB buffer until the chunk is used up or the stream ends;
            // bytes left in a chunk after the stream's end count as damage.
            while (z.avail_in > 0 && !streamEnded) {
                z.next_out = reinterpret_cast<Bytef *>(out.data());
                z.avail_out = uInt(out.size());
                const int rc = inflate(&z, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END)
                    throw ArchiveError(archivereason::damaged());
                streamEnded = rc == Z_STREAM_END;
                const qint64 produced = out.size() - qint64(z.avail_out);
                size += quint64(produced);
                crc = crcOf(crc, out.constData(), produced);
                if (target && produced > 0 && target->write(out.constData(), produced) != produced)
                    throw ArchiveError(archivereason::cannotWrite(target->errorString()));
            }
            if (z.avail_in > 0)
                throw ArchiveError(archivereason::damaged());
            if (progress && total > 0)
                progress(entry.name, int(std::min<qint64>(99, input.position() * 100 / total)));
        }
        // The stream must have ended, and the stored size and CRC must match what was inflated;
        // because of ||, the two numbers are read only once the stream has ended.
        if (!streamEnded || input.number<quint64>() != size || input.number<quint32>() != crc)
            throw ArchiveError(archivereason::damaged());
        entry.size = qint64(size);
        entries << entry;
    }
    // The count must equal the entries read; expected is taken before the stored CRC is read,
    // since that checksum covers everything before it.
    if (input.number<quint32>() != quint32(entries.size()))
        throw ArchiveError(archivereason::damaged());
    const quint32 expected = input.crc();
    const QByteArray stored = file.read(4);
    // Trailing bytes after the checksum count as damage too.
    if (stored.size() != 4 || qFromLittleEndian<quint32>(stored.constData()) != expected || !file.atEnd())
        throw ArchiveError(archivereason::damaged());
    // The title and the final 100 are given only after every check has passed.
    if (title)
        *title = archiveTitle;
    if (progress)
        progress(QString(), 100);
    return entries;
}

} // namespace admin
