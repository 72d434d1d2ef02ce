/*
 * Provides helpers for building screen widgets, and the Screen dialog base. Screen sizes itself
 * once on its first show and makes Enter click the focused button. It tracks unsaved input by
 * reading every editable widget's value into a string list: markInputSaved stores one snapshot,
 * and hasUnsavedInput compares it with a fresh one. reject goes through inputMayBeDropped, which
 * commits any open grid cell before it compares and asks. Date fields with a calendar get a key
 * filter so that Alt+Down and F4 open it.
 */
#include "common/ui/Screen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDateEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>

namespace common::ui {

namespace {

// Alt+Down (and F4) open a date field's calendar, as they open any pick list; by
// itself the field would take Alt+Down for "a day back".
class CalendarKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must match exactly, so Alt+Shift+Down or Ctrl+F4 is not taken.
        const bool opens = (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)
            || (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier);
        if (!opens)
            return false;
        // The field opens its calendar only for a press on its arrow.
        auto *field = static_cast<QDateTimeEdit *>(watched);
        // The arrow's place is found as the style lays out an editable, framed combo box over the
        // field.
        QStyleOptionComboBox option;
        option.initFrom(field);
        option.editable = true;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        const QPointF arrow =
            field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, field).center();
        // A move to the arrow comes before the press, as with a real click; returning true keeps
        // the key from the field.
        QMouseEvent hover(QEvent::MouseMove, arrow, field->mapToGlobal(arrow), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(field, &hover);
        QMouseEvent press(QEvent::MouseButtonPress, arrow, field->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        return true;
    }
};

} // namespace

QWidget *scrolling(QWidget *form)
{
    // The area resizes the form to fit and scrolls what does not fit; it has no parent until the
    // caller places it.
    auto *area = new QScrollArea;
    area->setWidget(form);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

QPushButton *commandButton(const char *objectName, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    // Without this, a focused button in a QDialog would become the default one; Enter is handled
    // by Screen::keyPressEvent instead.
    b->setAutoDefault(false);
    return b;
}

QDateEdit *dateField(const char *objectName)
{
    auto *edit = new QDateEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

Screen::Screen(ScreenKit &kit, QWidget *parent)
    : QDialog(parent)
    , m_kit(kit)
{
}

QStringList Screen::inputState() const
{
    // What the user can change, field by field, in the order the children were made.
    QStringList state;
    // findChildren searches recursively, so widgets in nested panels count too. Each value lands
    // by its position, so a form with one editable line holding "12" and a ticked box gives ["12",
    // "1"]. A line edit inside a combo box or spin box is skipped; combo boxes, date fields and
    // QSpinBox are read by their own branches.
    for (const QWidget *w : findChildren<QWidget *>()) {
        if (const auto *edit = qobject_cast<const QLineEdit *>(w); edit && !edit->isReadOnly()
            && !qobject_cast<const QComboBox *>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
            state << edit->text();
        else if (const auto *box = qobject_cast<const QComboBox *>(w))
            state << box->currentText();
        else if (const auto *date = qobject_cast<const QDateTimeEdit *>(w))
            state << date->dateTime().toString(Qt::ISODate);
        else if (const auto *spin = qobject_cast<const QSpinBox *>(w))
            state << QString::number(spin->value());
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w); plain && !plain->isReadOnly())
            state << plain->toPlainText();
        else if (const auto *rich = qobject_cast<const QTextEdit *>(w); rich && !rich->isReadOnly())
            state << rich->toPlainText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && button->isCheckable())
            state << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return state;
}

void Screen::showEvent(QShowEvent *event)
{
    // Runs on the first show only; later shows after a hide keep the size the user left.
    if (!m_sized) {
        m_sized = true;
        // Only date fields present at the first show get the calendar keys; each filter is a child
        // of its field and is deleted with it.
        for (QDateTimeEdit *field : findChildren<QDateTimeEdit *>())
            if (field->calendarPopup())
                field->installEventFilter(new CalendarKeys(field));
        const QScreen *display = screen();
        // Room for the window's frame and title, which the geometry does not count.
        const QSize room = display ? display->availableGeometry().size() - QSize(16, 48) : QSize();
        // The window grows to the preferred size but never shrinks below its own. A preferred
        // 1400×900 on a 1280×1024 display, leaving room for 1264×976, becomes 1264×900; with no
        // display there is no bound.
        QSize wanted = size().expandedTo(m_preferredSize);
        if (room.isValid())
            wanted = wanted.boundedTo(room);
        resize(wanted);
        // Only a window without a parent is centred on the display.
        if (display && parentWidget() == nullptr)
            move(display->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void Screen::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter counts as plain Enter; with Shift, Ctrl or Alt held, the key goes to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A disabled focused button, or focus on a widget that is not a button, leaves Enter to
        // QDialog.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void Screen::markInputSaved()
{
    m_savedInput = inputState();
}

bool Screen::hasUnsavedInput() const
{
    // Before the first markInputSaved nothing counts as unsaved, so a screen that never marks its
    // input closes without asking.
    return m_savedInput && *m_savedInput != inputState();
}

void Screen::commitOpenCellEditor()
{
    // A cell being edited keeps its text until the editor loses the focus; taking the
    // focus away commits it like leaving the cell would.
    QWidget *focused = QApplication::focusWidget();
    // With no focus, or focus outside this screen, there is nothing to commit.
    if (!focused || !isAncestorOf(focused))
        return;
    // Only a focused widget inside an item view, an open cell editor, loses the focus; a plain
    // field of the screen keeps it.
    for (QWidget *w = focused->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w)) {
            focused->clearFocus();
            return;
        }
    }
}

bool Screen::inputMayBeDropped()
{
    // The open cell is committed before the comparison; the question defaults to No.
    commitOpenCellEditor();
    return !hasUnsavedInput()
        || prompt().question(QStringLiteral("Отказ"), QStringLiteral("Да се откажа ли от въведените данни?"),
                             core::PromptIcon::Question, core::DefaultAnswer::No);
}

void Screen::reject()
{
    // On no the screen simply stays open, with everything as typed.
    if (inputMayBeDropped())
        QDialog::reject();
}

} // namespace common::ui
