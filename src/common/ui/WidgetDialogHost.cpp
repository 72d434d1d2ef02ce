#include "common/ui/WidgetDialogHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

namespace common::ui {

namespace {

// A preview that is not closed by accident: Esc or its frame's close button before the
// pages went to the printer ask first (Enter keeps it open); Ctrl+P prints.
class GuardedPreview final : public QPrintPreviewDialog
{
public:
    GuardedPreview(QPrinter *printer, QWidget *parent, core::Prompt &prompt, const bool &printed)
        : QPrintPreviewDialog(printer, parent)
        , m_prompt(prompt)
        , m_printed(printed)
    {
        const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction *action : findChildren<QAction *>())
            if (action->text() == print)
                action->setShortcut(QKeySequence::Print);
    }

    void reject() override
    {
        if (!m_printed
            && !m_prompt.question(QStringLiteral("Печат"), QStringLiteral("Документът не е отпечатан. Затваряне?"),
                                  core::PromptIcon::Question, core::DefaultAnswer::No))
            return;
        QPrintPreviewDialog::reject();
    }

private:
    core::Prompt &m_prompt;
    const bool &m_printed;
};

} // namespace

WidgetDialogHost::WidgetDialogHost(core::Prompt &prompt)
    : m_prompt(prompt)
{
}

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

QString WidgetDialogHost::openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                       const QString &proposed)
{
    return QFileDialog::getOpenFileName(parent, caption, proposed, filter);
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
    bool printedLast = false;
    GuardedPreview dialog(&printer, parent, m_prompt, printedLast);
    // The dialog asks for its pages to show them (each time followed by previewChanged)
    // and, once the user has confirmed the print dialog, for the printer, and then closes
    // accepted. Closing accepted alone is not enough: where the preview saves a PDF
    // itself it also does so when its file dialog was cancelled.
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
