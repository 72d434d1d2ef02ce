/*
 * Holds the services the screens share and turns a call's outcome into what the user sees. refuse
 * shows a refusal and focuses its field, and confirm asks a service's question. guard runs work
 * and hands any thrown std::exception to fail. fail logs the detail, picks a plain message by the
 * kind of core::Failure, and stays silent for further failures until the event loop runs again.
 */
#include "common/ui/ScreenKit.h"

#include "common/ui/FailureLog.h"
#include "core/Failure.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace common::ui {

namespace {
const QString kCaption = QStringLiteral("Грешка");
} // namespace

ScreenKit::ScreenKit(core::Prompt &prompt, DialogHost &dialogs, const core::Clock &clock,
                     const staff::Session &session, printing::PrintSettings print, FailureLog &log)
    : prompt(prompt)
    , dialogs(dialogs)
    , clock(clock)
    , session(session)
    , print(std::move(print))
    , m_log(log)
{
}

void ScreenKit::focus(const QString &field, const Fields &fields)
{
    QWidget *widget = fields.value(field);
    // A key with no widget, an empty one included, only skips the focus.
    if (!widget)
        return;
    widget->setFocus();
    // Selecting the whole text lets the user type over the refused value at once.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
}

void ScreenKit::refuse(const core::DomainError &error, const Fields &fields)
{
    // A refusal without a text only points at the field.
    if (!error.text.isEmpty())
        prompt.show(error);
    focus(error.field, fields);
}

bool ScreenKit::confirm(const core::DomainError &question)
{
    return prompt.question(question.caption, question.text, question.icon, question.defaultAnswer);
}

bool ScreenKit::guard(const std::function<void()> &work)
{
    // Only std::exception is caught; anything else thrown passes on to the caller.
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        fail(e);
        return false;
    }
}

QString ScreenKit::connectionLostText()
{
    return QStringLiteral("Връзката с базата данни е прекъсната и действието не е извършено. "
                          "Въведеното на екрана е запазено: опитайте отново, когато връзката се възстанови.");
}

void ScreenKit::fail(const std::exception &failure)
{
    const auto *underneath = dynamic_cast<const core::Failure *>(&failure);
    // The detail is logged for every failure, even one whose message is kept quiet below.
    m_log.record(underneath ? underneath->detail() : QString::fromLocal8Bit(failure.what()));
    // One user action that meets the same broken connection twice (leaving a field,
    // then saving) is told once: the message stays quiet until the program is back in
    // its event loop.
    if (m_toldThisTurn)
        return;
    // A lost connection, a busy database and other database failures each get their own text; an
    // exception that is not a core::Failure gets the generic one.
    QString text;
    if (underneath && underneath->connectionLost())
        text = connectionLostText();
    else if (underneath && underneath->busy())
        text = QStringLiteral("Базата данни е заета от друго работно място и действието не е извършено. "
                              "Въведеното на екрана е запазено: опитайте отново след малко.");
    else if (underneath)
        text = QStringLiteral("Действието не е извършено поради грешка при работа с базата данни. "
                              "Въведеното на екрана е запазено: опитайте отново.");
    else
        text = QStringLiteral("Действието не е извършено поради неочаквана грешка. "
                              "Въведеното на екрана е запазено.");
    if (!m_log.path().isEmpty())
        text += QStringLiteral("\n\nПодробности са записани в ") + m_log.path();
    prompt.error(kCaption, text);
    m_toldThisTurn = true;
    // The timer fires once control is back in the event loop; tied to m_turn, it is dropped if the
    // kit goes first.
    QTimer::singleShot(0, &m_turn, [this] { m_toldThisTurn = false; });
}

} // namespace common::ui
