#pragma once

#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace common::ui {

// Whether the pages reached the printer, or the user closed the preview without printing.
enum class PrintOutcome { Printed, Cancelled };

// The file the user chose to save to, and the filter chosen with it (one of those offered).
struct SaveTarget
{
    QString path;
    QString filter;
};

// The file dialogs, text inputs and print previews a screen opens, behind one interface:
// the shell hands screens the real ones, tests a fake that answers from a script.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The file the user chose to save to, `proposed` (a name, or a path) preselected,
    // with the filter chosen among `filters` (";;" between them, as Qt writes them); a
    // name typed without an extension gets `defaultSuffix`. None when cancelled.
    virtual std::optional<SaveTarget> saveFileName(QWidget *parent, const QString &proposed, const QString &filters,
                                                   const QString &defaultSuffix) = 0;

    // An existing file the user chose to open, the dialog opening at `proposed` (a folder,
    // or a file preselected in its folder); empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                 const QString &proposed = QString()) = 0;

    // A line of text the user typed, hidden as typed when `secret`; empty when cancelled.
    virtual std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label,
                                        bool secret = false) = 0;

    // Shows, modally, the pages that `paint` draws on the printer; the user prints or
    // sets the page up there. `paint` is called again whenever the pages change. Printed
    // once the user's print has gone to the printer; cancelled when the preview was
    // closed without.
    virtual PrintOutcome preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint) = 0;

    // Prints the pages `paint` draws straight to the printer as it is set up (the
    // system's default one, or the one the user chose in an earlier preview), showing
    // nothing: the second and later cards of a batch.
    virtual void print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) = 0;
};

} // namespace common::ui
