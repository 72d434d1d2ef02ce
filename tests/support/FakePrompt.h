#pragma once

#include "core/Prompt.h"

#include <QList>
#include <QString>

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
    };

    void answerNext(bool yes) { m_answers.append(yes); }

    void message(core::PromptIcon icon, const QString &caption, const QString &text) override;
    bool ask(core::PromptIcon icon, const QString &caption, const QString &text) override;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    bool answersLeft() const { return !m_answers.isEmpty(); }
    bool unexpectedQuestion() const { return m_unexpected; }

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
    bool m_unexpected = false;
};

} // namespace testing
