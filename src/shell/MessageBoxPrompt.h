#pragma once

#include "core/Prompt.h"

class QWidget;

namespace shell {

// Messages and questions as modal message boxes over the active window.
class MessageBoxPrompt final : public core::Prompt
{
public:
    void message(core::PromptIcon icon, const QString &caption, const QString &text) override;
    bool ask(core::PromptIcon icon, const QString &caption, const QString &text, Buttons buttons,
             core::DefaultAnswer defaultAnswer) override;
};

} // namespace shell
