#pragma once

#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>

namespace desk {

// A date field that may be left empty: Delete empties it.
class OptionalDate : public QDateEdit
{
public:
    static inline const QDate kBlank{1900, 1, 1}; // a date field showing nothing

    explicit OptionalDate(const char *name)
    {
        setObjectName(QString::fromLatin1(name));
        setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        setCalendarPopup(true);
        setMinimumDate(kBlank);
        setSpecialValueText(QStringLiteral(" "));
        setDate(kBlank);
    }
    QDate day() const { return date() == kBlank ? QDate() : date(); }
    void setDay(const QDate &day) { setDate(day.isValid() ? day : kBlank); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            setDate(kBlank);
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

} // namespace desk
