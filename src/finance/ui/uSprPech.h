#pragma once

#include "common/ui/Screen.h"

class QPushButton;
class QTableView;

namespace finance {

class LedgerModel;
class Services;
namespace ui { class PeriodBar; }

// The daily profit of a period, each row named by its source.
class TsrSprPech : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrSprPech(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

private Q_SLOTS:
    void btnShowClick();
    void btnPrnClick();
    void btnExpClick();

private:
    Services &m_services;
    LedgerModel *m_model;
    ui::PeriodBar *m_period;
    QPushButton *m_show;
    QTableView *m_grid;
};

} // namespace finance
