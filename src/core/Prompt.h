#pragma once

#include "core/Result.h"

#include <QString>

namespace core {

// Every message box and yes/no question of the program goes through this interface:
// the shell shows real message boxes, tests script the answers.
class Prompt
{
public:
    virtual ~Prompt() = default;

    enum class Buttons { YesNo, OkCancel };

    virtual void message(PromptIcon icon, const QString &caption, const QString &text) = 0;
    // true for "Yes" (or "OK").
    virtual bool ask(PromptIcon icon, const QString &caption, const QString &text, Buttons buttons,
                     DefaultAnswer defaultAnswer) = 0;

    void information(const QString &caption, const QString &text) { message(PromptIcon::Information, caption, text); }
    void warning(const QString &caption, const QString &text) { message(PromptIcon::Warning, caption, text); }
    void error(const QString &caption, const QString &text) { message(PromptIcon::Error, caption, text); }
    bool question(const QString &caption, const QString &text, PromptIcon icon = PromptIcon::Question,
                  DefaultAnswer defaultAnswer = DefaultAnswer::Yes)
    {
        return ask(icon, caption, text, Buttons::YesNo, defaultAnswer);
    }
    // "OK" or "Cancel", as before each sheet fed to a printer by hand.
    bool okOrCancel(const QString &caption, const QString &text, PromptIcon icon = PromptIcon::Question)
    {
        return ask(icon, caption, text, Buttons::OkCancel, DefaultAnswer::Yes);
    }
    void show(const DomainError &e) { message(e.icon, e.caption, e.text); }
};

} // namespace core
