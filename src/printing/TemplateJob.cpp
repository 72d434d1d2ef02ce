/*
 * Carries a TemplateJob from file to filled document. The template's path is built from the folder
 * and file name. A missing file yields the job's own message or a generic one. The file is then
 * loaded, checked for the required placeholder and only then filled, so callers receive either a
 * ready Document or the error to show.
 */
#include "printing/TemplateJob.h"

#include "printing/Templates.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

RequiredPlaceholder serviceNameRequired()
{
    return {QStringLiteral("%servicename%"),
            {QStringLiteral("Не е намерена променливата за името на сервиза!\nНе можете да отпечатате сервизна карта"),
             QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning}};
}

QString serviceNameText(const QString &name, PrinterKind printer)
{
    // The name is cut to two fewer than kTemplateValueLimit. A 300-character name becomes 253 + 2
    // = 255 characters, so limited() keeps the closing character.
    return printer == PrinterKind::Matrix ? QChar(14) + name.left(kTemplateValueLimit - 2) + QChar(20) : name;
}

QString templatePath(const QString &folder, const TemplateJob &job)
{
    return QDir(folder).filePath(job.fileName);
}

core::Result<Document> fillTemplate(const QString &folder, const TemplateJob &job)
{
    const QString path = templatePath(folder, job);
    // Checked before loading, so that a missing file gets the job's own wording rather than the
    // loader's read error.
    if (!QFileInfo(path).isFile()) {
        if (job.missing)
            return job.missing(QDir::toNativeSeparators(path));
        return core::DomainError{QStringLiteral("Не е намерен файлът ") + QDir::toNativeSeparators(path) + u'.'};
    }

    auto document = loadTemplate(path);
    if (!document)
        return document;
    // Checked before filling, so that a value containing "%servicename%" can never satisfy the
    // requirement.
    if (job.required && !containsPlaceholder(*document->text, job.required->name))
        return job.required->refusal;

    fillPlaceholders(*document->text, job.placeholders);
    return document;
}

} // namespace printing
