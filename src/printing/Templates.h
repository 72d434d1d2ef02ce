#pragma once

#include "core/Result.h"
#include "printing/Document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace printing {

// Text templates are kept in code page 1251, as the dot-matrix printers' users have
// always edited them; a file saved as UTF-8 (with or without a byte-order mark) is read
// as UTF-8. One line break at the very end is not a line of its own.
QString decodeTextTemplate(const QByteArray &bytes);

// Loads a template: "*.rtf" through the RTF reader, any other file as a text template
// (on the printer's paper with the default margins).
core::Result<Document> loadTemplate(const QString &path);

// The templates delivered with the program: the "templates" folder beside it.
QString shippedTemplatesFolder();

// Copies each file of `shippedFolder` that `folder` does not have yet. A template the
// service has edited is never replaced. Gives the names of the files copied.
core::Result<QStringList> installMissingTemplates(const QString &shippedFolder, const QString &folder);

} // namespace printing
