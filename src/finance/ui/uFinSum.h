#pragma once

#include "common/ui/Screen.h"
#include "finance/ProfitReport.h"

#include <optional>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace finance {

class Services;
namespace ui { class PeriodBar; }

// The financial summary of a period: the profit of each source in each currency, the
// additional incomes and the expenses, each line with its total in leva at today's rates.
class TfrmFinSum : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmFinSum(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

private Q_SLOTS:
    void btnCalcClick();
    void btnCalcLVClick();

private:
    Services &m_services;
    std::optional<PeriodSums> m_sums;
    QStandardItemModel *m_lines;
    ui::PeriodBar *m_period;
    QPushButton *m_calc;
    QPushButton *m_convert;
    QTableView *m_grid;
};

} // namespace finance
