#pragma once

#include "common/ui/Screen.h"
#include "finance/ExchangeRates.h"

#include <QDate>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace finance {

class Services;

// Entry of one day's exchange rates, opened only when a day that needs them has none.
// It starts from the proposed rates; OK records them, Cancel writes nothing.
class TsrCurrency : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrCurrency(Services &services, common::ui::ScreenKit &kit, const QDate &day, QWidget *parent = nullptr);

    // The day's rates as stored, once the dialog has ended with OK.
    const std::optional<store::DayRates> &recorded() const { return m_recorded; }

    // The rates of the day, asking for them first when the day has none. Empty when the
    // user does not confirm them: the caller then stops before writing anything.
    static std::optional<store::DayRates> ratesOfDay(Services &services, common::ui::ScreenKit &kit, const QDate &day,
                                                     QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    ExchangeRates &m_rates;
    QDate m_day;
    std::optional<store::DayRates> m_recorded;
    QLabel *m_stDate;
    QLineEdit *m_usd;
    QLineEdit *m_eur;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace finance
