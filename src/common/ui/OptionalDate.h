#pragma once

#include <QDate>
#include <QDateEdit>

namespace common::ui {

// A date field that may be left empty: it then shows nothing, and Delete or Backspace
// empties it.
class OptionalDate : public QDateEdit
{
    Q_OBJECT

public:
    explicit OptionalDate(const char *objectName, QWidget *parent = nullptr);

    // The day shown; null when the field is empty.
    QDate day() const;
    void setDay(const QDate &day);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace common::ui
