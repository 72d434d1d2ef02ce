#pragma once

#include "common/ui/Screen.h"

class QPushButton;
class QTableView;

namespace finance {

class LedgerModel;
class Services;
namespace ui {
class BalanceFields;
class PeriodBar;
} // namespace ui

// The cash book: the movements of a period, newest first, what the cash box holds in
// each currency, and a movement entered by hand.
class TsrKasa : public common::ui::Screen
{
    Q_OBJECT

public:
    // `severalCurrencies`: whether the program keeps dollars and euros besides leva.
    TsrKasa(Services &services, common::ui::ScreenKit &kit, bool severalCurrencies, QWidget *parent = nullptr);

private Q_SLOTS:
    void btnSprClick();
    void btnNalClick();
    void btnTransactClick();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    Services &m_services;
    bool m_severalCurrencies;
    LedgerModel *m_model;
    ui::PeriodBar *m_period;
    QPushButton *m_show;
    QTableView *m_grid;
    ui::BalanceFields *m_balances;
};

} // namespace finance
