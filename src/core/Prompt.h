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

    virtual void message(PromptIcon icon, const QString &caption, const QString &text) = 0;
    // true for "Yes".
    virtual bool ask(PromptIcon icon, const QString &caption, const QString &text) = 0;

    void information(const QString &caption, const QString &text) { message(PromptIcon::Information, caption, text); }
    void warning(const QString &caption, const QString &text) { message(PromptIcon::Warning, caption, text); }
    void error(const QString &caption, const QString &text) { message(PromptIcon::Error, caption, text); }
    bool question(const QString &caption, const QString &text, PromptIcon icon = PromptIcon::Question)
    {
        return ask(icon, caption, text);
    }
    void show(const DomainError &e) { message(e.icon, e.caption, e.text); }
};

} // namespace core
