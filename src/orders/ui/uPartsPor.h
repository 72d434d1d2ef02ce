#pragma once

#include "common/ui/Screen.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace common::ui { class OptionalDate; }

namespace orders {

class PartsInOrdersModel;
class Services;

// The parts built into orders: those not reported yet, or those reported and received
// within a period; printed with its caption as the page's header, or saved as a workbook.
class TsrPartsPor : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrPartsPor(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
    ~TsrPartsPor() override;

public Q_SLOTS:
    void btnSprClick();
    void btnPrintClick();
    void TBItem1Click(); // export
    void btnExitClick();

private:
    void datesChanged(bool fromChanged);

    Services &m_services;
    PartsInOrdersModel *m_model;
    QRadioButton *rb1, *rb2;
    common::ui::OptionalDate *date1, *date2;
    QPushButton *btnSpr, *btnPrint, *TBItem1, *btnExit;
    QTableView *grid;
    QLabel *lbCaption;
};

} // namespace orders
