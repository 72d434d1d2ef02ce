#pragma once

#include "core/Prompt.h"

#include <QList>
#include <QString>
#include <optional>

namespace testing {

// Records every message and question; answers questions from a script and fails the
// test on a question it has no answer for.
class FakePrompt final : public core::Prompt
{
public:
    struct Shown
    {
        core::PromptIcon icon;
        QString caption;
        QString text;
        bool question;
        core::DefaultAnswer defaultAnswer = core::DefaultAnswer::Yes; // of a question
        Buttons buttons = Buttons::YesNo;
    };

    void answerNext(bool yes) { m_answers.append(yes); }
    // The next question is answered with Enter: its default answer.
    void pressEnterNext() { m_answers.append(std::nullopt); }

    void message(core::PromptIcon icon, const QString &caption, const QString &text) override;
    bool ask(core::PromptIcon icon, const QString &caption, const QString &text, Buttons buttons,
             core::DefaultAnswer defaultAnswer) override;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    bool answersLeft() const { return !m_answers.isEmpty(); }
    bool unexpectedQuestion() const { return m_unexpected; }

private:
    QList<Shown> m_shown;
    QList<std::optional<bool>> m_answers;
    bool m_unexpected = false;
};

} // namespace testing
