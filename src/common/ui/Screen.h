#pragma once

#include "common/ui/ScreenKit.h"

#include <QDialog>

namespace common::ui {

// The base of every screen: it reads its form, calls its area's services through the
// kit's boundary and shows the result. A screen names the widgets of its service's
// form keys once (setFields), so that a refusal puts the focus where the user must act.
class Screen : public QDialog
{
    Q_OBJECT

public:
    Screen(ScreenKit &kit, QWidget *parent);

protected:
    ScreenKit &kit() const { return m_kit; }
    core::Prompt &prompt() const { return m_kit.prompt; }

    void setFields(Fields fields) { m_fields = std::move(fields); }
    void focusField(const QString &key) const { ScreenKit::focus(key, m_fields); }
    void refuse(const core::DomainError &error) const { m_kit.refuse(error, m_fields); }

    template<typename Call>
    auto attempt(Call &&call) const
    {
        return m_kit.attempt(std::forward<Call>(call), m_fields);
    }
    template<typename Call>
    auto attemptAsking(core::Answers &answers, Call &&call) const
    {
        return m_kit.attemptAsking(answers, std::forward<Call>(call), m_fields);
    }

private:
    ScreenKit &m_kit;
    Fields m_fields;
};

} // namespace common::ui
