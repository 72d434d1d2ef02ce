#pragma once

#include "report/ui/DialogHost.h"

namespace report::ui {

// The real dialogs: QFileDialog and QPrintPreviewDialog.
class WidgetDialogHost final : public DialogHost
{
public:
    QString saveFileName(QWidget *parent, const QString &proposed, const QString &filter,
                         const QString &defaultSuffix) override;
    void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
};

} // namespace report::ui
