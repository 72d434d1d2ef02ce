#pragma once

#include "common/ui/ScreenKit.h"

#include <QDialog>
#include <QStringList>

class QDateEdit;
class QPushButton;
#include <optional>

namespace common::ui {

// The base of every screen: it reads its form, calls its area's services through the
// kit's boundary and shows the result. A screen names the widgets of its service's
// form keys once (setFields), so that a refusal puts the focus where the user must act.
//
// An editing screen never drops what the user typed without asking: once its form is
// filled as it opens (and after each save) it calls markInputSaved(); closing it by
// Esc, "Отказ" or the window's frame with anything changed since asks first.
// A form that scrolls when the screen is smaller than it; its buttons are placed
// outside, so that they stay in sight.
QWidget *scrolling(QWidget *form);
// A screen's button, found by its object name; Enter presses it only while it has the focus.
QPushButton *commandButton(const char *objectName, const QString &text, QWidget *parent = nullptr);
// A date field showing dd.MM.yyyy, with its calendar.
QDateEdit *dateField(const char *objectName);
// The widget under the object name its screen's tests and the help find it by.
template<typename W>
W *named(W *widget, const char *objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

class Screen : public QDialog
{
    Q_OBJECT

public:
    Screen(ScreenKit &kit, QWidget *parent);

    // Whether anything typed, ticked or chosen differs from the last saved state.
    bool hasUnsavedInput() const;

public Q_SLOTS:
    void reject() override;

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

    void markInputSaved();
    // The size the screen opens at when the display has room; never larger than the
    // display (a screen fits 1024×600 and grows on large ones).
    void setPreferredSize(const QSize &size) { m_preferredSize = size; }
    void showEvent(QShowEvent *event) override;
    // Enter presses the button that has the focus. No button is a default one: Enter in
    // a field (a barcode scanner ends its code with it) presses nothing.
    void keyPressEvent(QKeyEvent *event) override;
    // Closes without the question: what was typed has been dealt with.
    void closeDiscarding() { QDialog::reject(); }
    // True when nothing typed would be lost, or the user agrees to drop it (the question
    // Esc asks before the screen closes; also for a panel of the screen cancelled).
    bool inputMayBeDropped();

    // What is typed in an open cell of a grid is committed, as if the cell were left.
    void commitOpenCellEditor();

private:
    QStringList inputState() const;

    ScreenKit &m_kit;
    Fields m_fields;
    std::optional<QStringList> m_savedInput;
    QSize m_preferredSize;
    bool m_sized = false;
};

} // namespace common::ui
