#pragma once

#include "common/ui/Screen.h"

#include <QDate>
#include <functional>

class QDateEdit;

namespace common {

// Asks for a day of the last ten: never after today, never more than ten days back.
// In multi-currency mode the chosen day must have its exchange rates; `ensureRates`
// asks for them when missing and the dialog ends with Cancel when they are not given.
class TsrDate : public ui::Screen
{
    Q_OBJECT

public:
    using RatesCheck = std::function<bool(const QDate &)>;

    TsrDate(ui::ScreenKit &kit, RatesCheck ensureRates, QWidget *parent = nullptr);

    QDate date() const;
    // Proposes a day; one outside the allowed ten days is brought to the nearest end.
    void setDate(const QDate &day);

public Q_SLOTS:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    RatesCheck m_ensureRates;
    QDateEdit *m_date;
};

} // namespace common
