/*
 * Turns the bytes of an order file sent by another system into a ServiceOrderFile, refusing
 * anything that is not one. load only reads the file and hands its bytes to parse, which does all
 * the checking. Nothing is filled until every check has passed: the size, no NUL byte, at least
 * twelve lines with the marker first, and a valid promised date.
 */
#include "orders/ServiceOrderFile.h"

#include "core/TextDecoding.h"

#include <QFile>
#include <QStringList>

namespace orders {

core::Result<ServiceOrderFile> ServiceOrderFile::load(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is parsed as no bytes at all: a single empty line, fewer than
    // 12, so it gets the same "not an order" refusal.
    if (!file.open(QIODevice::ReadOnly))
        return parse({});
    // One byte past the limit is read so that parse can tell an oversized file from one of exactly
    // kMaxBytes.
    return parse(file.read(kMaxBytes + 1));
}

core::Result<ServiceOrderFile> ServiceOrderFile::parse(const QByteArray &bytes)
{
    const core::DomainError notAnOrder{QStringLiteral("Това не е файл за сервизна поръчка"),
                                       QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
    if (bytes.size() > kMaxBytes)
        return core::DomainError{QStringLiteral("Файлът е по-голям от 1 MB: това не е файл за сервизна поръчка"),
                                 QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
    if (bytes.contains('\0'))
        return notAnOrder;
    // Lines are split on LF and a trailing CR is dropped, so files with Windows and Unix line ends
    // both parse.
    QStringList lines = core::decodeWindowsText(bytes).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // A trailing newline adds one empty last element: 12 lines plus a final newline give 13
    // elements, with an empty note.
    if (lines.size() < 12 || lines[0] != QLatin1String("[service order]"))
        return notAnOrder;
    const QDate promised = QDate::fromString(lines[3].trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!promised.isValid())
        return notAnOrder;
    ServiceOrderFile file;
    file.externalNumber = lines[1].trimmed();
    file.promised = promised;
    file.clientName = lines[4];
    file.clientAddress = lines[5];
    file.clientPhones = lines[6];
    file.brand = lines[7];
    file.model = lines[8];
    file.serial = lines[9];
    file.accessories = lines[10];
    file.defect = lines[11];
    // value(12) gives an empty string when only the 12 required lines are there.
    file.note = lines.value(12); // some systems leave the last line out
    return file;
}

} // namespace orders
