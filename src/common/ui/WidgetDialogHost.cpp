#include "common/ui/WidgetDialogHost.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>

namespace common::ui {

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

QString WidgetDialogHost::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

std::optional<QString> WidgetDialogHost::text(QWidget *parent, const QString &caption, const QString &label, bool secret)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, caption, label, secret ? QLineEdit::Password : QLineEdit::Normal,
                                                QString(), &ok);
    return ok ? std::optional<QString>(typed) : std::nullopt;
}

void WidgetDialogHost::preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *target) { paint(*target); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace common::ui
