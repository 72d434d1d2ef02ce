/*
 * Records each message and question in m_shown and answers questions from the m_answers queue,
 * first in first out; a question asked with the queue empty sets m_unexpected and fails the
 * running test.
 */
#include "FakePrompt.h"

#include <QTest>

namespace testing {

void FakePrompt::message(core::PromptIcon icon, const QString &caption, const QString &text)
{
    m_shown.append({icon, caption, text, false});
}

bool FakePrompt::ask(core::PromptIcon icon, const QString &caption, const QString &text, Buttons buttons,
                     core::DefaultAnswer defaultAnswer)
{
    m_shown.append({icon, caption, text, true, defaultAnswer, buttons});
    if (m_answers.isEmpty()) {
        m_unexpected = true;
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    // An empty entry, queued by pressEnterNext, takes the question's default: DefaultAnswer::Yes
    // gives true, any other default gives false.
    return m_answers.takeFirst().value_or(defaultAnswer == core::DefaultAnswer::Yes);
}

QStringList FakePrompt::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

} // namespace testing
