#pragma once

#include "common/ui/DialogHost.h"

namespace common::ui {

// The real dialogs: QFileDialog, QInputDialog and QPrintPreviewDialog.
class WidgetDialogHost final : public DialogHost
{
public:
    QString saveFileName(QWidget *parent, const QString &proposed, const QString &filter,
                         const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label, bool secret) override;
    void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
};

} // namespace common::ui
