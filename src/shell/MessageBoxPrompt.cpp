/*
 * Implements Prompt with modal QMessageBox dialogs parented to the active window. message offers
 * only OK, and ask puts its yes and no answers on either Yes/No or OK/Cancel buttons.
 */
#include "shell/MessageBoxPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace shell {

namespace {
QMessageBox::Icon iconOf(core::PromptIcon icon)
{
    switch (icon) {
    case core::PromptIcon::Information: return QMessageBox::Information;
    case core::PromptIcon::Warning: return QMessageBox::Warning;
    case core::PromptIcon::Error: return QMessageBox::Critical;
    case core::PromptIcon::Question: return QMessageBox::Question;
    // None, like any value not listed, falls through to NoIcon.
    case core::PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void MessageBoxPrompt::message(core::PromptIcon icon, const QString &caption, const QString &text)
{
    QMessageBox box(iconOf(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxPrompt::ask(core::PromptIcon icon, const QString &caption, const QString &text, Buttons buttons,
                           core::DefaultAnswer defaultAnswer)
{
    const bool okCancel = buttons == Buttons::OkCancel;
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(iconOf(icon), caption, text, yes | no, QApplication::activeWindow());
    box.setDefaultButton(defaultAnswer == core::DefaultAnswer::Yes ? yes : no);
    // Escape and closing the box count as the no answer; true comes only from the yes button,
    // whichever pair is shown.
    box.setEscapeButton(no);
    return box.exec() == yes;
}

} // namespace shell
