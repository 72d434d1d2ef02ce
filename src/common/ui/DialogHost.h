#pragma once

#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace common::ui {

// The file dialogs, text inputs and print previews a screen opens, behind one interface:
// the shell hands screens the real ones, tests a fake that answers from a script.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The file the user chose to save to, `proposed` (a name, or a path) preselected;
    // a name typed without an extension gets `defaultSuffix`. Empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &proposed, const QString &filter,
                                 const QString &defaultSuffix) = 0;

    // An existing file the user chose to open; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;

    // A line of text the user typed, hidden as typed when `secret`; empty when cancelled.
    virtual std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label,
                                        bool secret = false) = 0;

    // Shows, modally, the pages that `paint` draws on the printer; the user prints or
    // sets the page up there. `paint` is called again whenever the pages change.
    virtual void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint) = 0;
};

} // namespace common::ui
