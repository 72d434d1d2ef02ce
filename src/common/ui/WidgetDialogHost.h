#pragma once

#include "common/ui/DialogHost.h"

namespace common::ui {

// The real dialogs: QFileDialog, QInputDialog and QPrintPreviewDialog.
class WidgetDialogHost final : public DialogHost
{
public:
    std::optional<SaveTarget> saveFileName(QWidget *parent, const QString &proposed, const QString &filters,
                                           const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label, bool secret) override;
    PrintOutcome preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
    void print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
};

} // namespace common::ui
