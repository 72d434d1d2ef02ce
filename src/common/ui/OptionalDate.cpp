/*
 * Makes a date field in which its lowest day, 1 January 1900, stands for no date: the special
 * value text shows it blank, and day and setDay map it to and from a null QDate.
 */
#include "common/ui/OptionalDate.h"

#include <QKeyEvent>

namespace common::ui {

namespace {
const QDate kBlank(1900, 1, 1); // the field's lowest day, shown as nothing
} // namespace

OptionalDate::OptionalDate(const char *objectName, QWidget *parent)
    : QDateEdit(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kBlank);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kBlank);
}

QDate OptionalDate::day() const { return date() == kBlank ? QDate() : date(); }

void OptionalDate::setDay(const QDate &day) { setDate(day.isValid() ? day : kBlank); }

void OptionalDate::keyPressEvent(QKeyEvent *event)
{
    // These keys go straight to the blank day instead of editing a section of the date.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        setDate(kBlank);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace common::ui
