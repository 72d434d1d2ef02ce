/*
 * The widget-backed DialogHost, which overrides the host's file, text-input, preview and print
 * hooks and keeps the prompt given at construction for the question the preview asks.
 */
#pragma once

#include "common/ui/DialogHost.h"
#include "core/Prompt.h"

namespace common::ui {

// The real dialogs: QFileDialog, QInputDialog and QPrintPreviewDialog. A preview
// closed before printing asks first, through the prompt.
class WidgetDialogHost final : public DialogHost
{
public:
    explicit WidgetDialogHost(core::Prompt &prompt);

    std::optional<SaveTarget> saveFileName(QWidget *parent, const QString &proposed, const QString &filters,
                                           const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                         const QString &proposed = QString()) override;
    std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label, bool secret) override;
    PrintOutcome preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
    void print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;

private:
    // Held by reference, so the Prompt passed to the constructor must outlive this host.
    core::Prompt &m_prompt;
};

} // namespace common::ui
