#include "report/ui/WidgetDialogHost.h"

#include <QFileDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>

namespace report::ui {

QString WidgetDialogHost::saveFileName(QWidget *parent, const QString &proposed, const QString &filter,
                                       const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void WidgetDialogHost::preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *target) { paint(*target); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace report::ui
