#pragma once

#include "core/Result.h"
#include "printing/Document.h"
#include "printing/PrinterKind.h"
#include "printing/TemplateFill.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace printing {

// A placeholder a template must hold to be printed at all, and what the user is told
// when it does not.
struct RequiredPlaceholder
{
    QString name;
    core::DomainError refusal;
};

// "%servicename%", which every card handed to a client carries.
RequiredPlaceholder serviceNameRequired();

// The service's name as "%servicename%" prints it: for the dot-matrix printer between the
// control characters 14 and 20 (double width on and off), cut short enough that the
// closing one always survives the length limit.
QString serviceNameText(const QString &name, PrinterKind printer);

// One document printed from a template file that the service edits itself, its
// placeholders ("%nomer%") replaced by the values of this print. Callers describe the
// document; common::ui::TemplatePrinter loads, fills and prints it:
//
//     printing::TemplateJob job{
//         .fileName = QStringLiteral("rejected_wars.rtf"),
//         .placeholders = {{QStringLiteral("%nomer%"), number}, {QStringLiteral("%reason%"), reasons}},
//         .missing = [](const QString &) {
//             return core::DomainError{QStringLiteral("Не е намерен файлът ..."), QStringLiteral("Съобщение"),
//                                      {}, core::PromptIcon::Warning};
//         },
//         .title = QStringLiteral("Протокол ") + number,
//     };
//     common::ui::TemplatePrinter(this, kit()).print(job);
struct TemplateJob
{
    // The template's file in the templates folder (beside the database): "serv_order.rtf".
    QString fileName = {};
    // Windows: the file is rich text (a ".txt" file plain text) for a printer of the
    // system. Matrix: a text template for the dot-matrix printer.
    PrinterKind printer = PrinterKind::Windows;
    // Replaced in this order; see fillPlaceholders().
    QList<Placeholder> placeholders = {};
    // What the user is told when the file is not there; it gets the file's full path.
    // None: a plain message naming the path.
    std::function<core::DomainError(const QString &path)> missing = {};
    // A placeholder without which nothing is printed; none: any template prints.
    std::optional<RequiredPlaceholder> required = {};
    // The print job's name, as the printer queue and a PDF show it.
    QString title = {};
    // The text at the foot of every page; none: the workstation's print footer.
    std::optional<QString> footer = {};
};

// The full path of the job's template in `folder`.
QString templatePath(const QString &folder, const TemplateJob &job);

// Loads the job's template from `folder` (the templates folder) and fills it. A missing
// file gives the job's own message; a file that cannot be read, or lacks the required
// placeholder, gives the message the user sees. Nothing is printed then, and whatever
// the caller saved before stays saved.
core::Result<Document> fillTemplate(const QString &folder, const TemplateJob &job);

} // namespace printing
