/*
 * Loads print templates and installs the shipped ones. loadTemplate picks the RTF reader or
 * plain-text decoding by file suffix. Read failures are wrapped in a message that names the file.
 * installMissingTemplates copies shipped files into the service's templates folder, adding only
 * those not already there, and reports the names it copied.
 */
#include "printing/Templates.h"

#include "core/TextDecoding.h"
#include "printing/RtfReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace printing {

QString decodeTextTemplate(const QByteArray &bytes)
{
    QString text = core::decodeWindowsText(bytes);
    // "\r\n" is tested first so that a CRLF ending loses both characters. Only one line break is
    // removed: "A\r\n\r\n" becomes "A\r\n".
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

core::Result<Document> loadTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::DomainError{QStringLiteral("Файлът ") + QDir::toNativeSeparators(path)
                                 + QStringLiteral(" не може да бъде прочетен: ") + file.errorString()};
    const QByteArray bytes = file.readAll();

    // The suffix is compared without regard to case, so ".RTF" also goes to the RTF reader. A file
    // with any other suffix, or none, is read as plain text.
    if (QFileInfo(path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) != 0) {
        Document document{std::make_unique<QTextDocument>(), {}};
        document.text->setPlainText(decodeTextTemplate(bytes));
        return document;
    }
    auto document = readRtf(bytes);
    if (!document)
        return core::DomainError{QStringLiteral("Файлът ") + QDir::toNativeSeparators(path)
                                 + QStringLiteral(" не може да бъде прочетен:\n") + document.error().text};
    return document;
}

QString shippedTemplatesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("templates"));
}

core::Result<QStringList> installMissingTemplates(const QString &shippedFolder, const QString &folder)
{
    const QDir shipped(shippedFolder);
    if (!shipped.exists())
        return core::DomainError{QStringLiteral("Липсва папката с шаблоните за печат ")
                                 + QDir::toNativeSeparators(shippedFolder) + u'.'};
    QStringList copied;
    const QDir target(folder);
    // mkpath(".") creates the folder and any missing parents. It also succeeds when the folder
    // already exists.
    if (!target.mkpath(QStringLiteral(".")))
        return core::DomainError{QStringLiteral("Папката ") + QDir::toNativeSeparators(folder)
                                 + QStringLiteral(" не може да бъде създадена.")};
    for (const QString &name : shipped.entryList(QDir::Files, QDir::Name)) {
        const QString destination = target.filePath(name);
        // An existing file is kept, whatever its content, so a template the service has edited is
        // never replaced.
        if (QFileInfo::exists(destination))
            continue;
        // QFile::copy never overwrites and lands the file under its name only when complete.
        if (!QFile::copy(shipped.filePath(name), destination))
            return core::DomainError{QStringLiteral("Шаблонът ") + name + QStringLiteral(" не може да бъде копиран в ")
                                     + QDir::toNativeSeparators(folder) + u'.'};
        // A copy of a read-only installation must still be editable by the service.
        QFile::setPermissions(destination, QFile::permissions(destination) | QFile::ReadOwner | QFile::WriteOwner);
        // If a later copy fails, the function returns the error. Files copied before then stay in
        // the folder, but their names are not returned.
        copied.append(name);
    }
    return copied;
}

} // namespace printing
