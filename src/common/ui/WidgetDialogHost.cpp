#include "common/ui/WidgetDialogHost.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

namespace common::ui {

std::optional<SaveTarget> WidgetDialogHost::saveFileName(QWidget *parent, const QString &proposed,
                                                       const QString &filters, const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), proposed, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveTarget{dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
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

PrintOutcome WidgetDialogHost::preview(QWidget *parent, QPrinter &printer,
                                       const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    // The dialog asks for its pages to show them (each time followed by previewChanged)
    // and, once the user has confirmed the print dialog, for the printer, and then closes
    // accepted. Closing accepted alone is not enough: where the preview saves a PDF
    // itself it also does so when its file dialog was cancelled.
    bool printedLast = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        paint(*target);
        printedLast = true;
    });
    if (auto *pages = dialog.findChild<QPrintPreviewWidget *>())
        QObject::connect(pages, &QPrintPreviewWidget::previewChanged, &dialog, [&] { printedLast = false; });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return accepted && printedLast ? PrintOutcome::Printed : PrintOutcome::Cancelled;
}

void WidgetDialogHost::print(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    paint(printer);
}

} // namespace common::ui
