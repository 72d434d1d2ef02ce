#pragma once

#include "common/ui/Screen.h"
#include "stock/DeliveryReport.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace stock {

class Services;

// The delivery log of a period, of articles matching a text in the chosen column and of
// one supplier; printed with the period in its header, or saved as a workbook.
class TsrSprDost : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrSprDost(Services &services, common::ui::ScreenKit &kit, bool serialNumbers, QWidget *parent = nullptr);

public Q_SLOTS:
    void done(int result) override;
    void btnSprClick();
    void BitBtn3Click();
    void Button3Click();

private:
    void date1Change();
    void date2Change();
    void enableShow();

    Services &m_services;
    DeliveryReportModel *m_model;
    QFrame *pFilt;
    QDateEdit *date1;
    QDateEdit *date2;
    QLineEdit *searchStr;
    QRadioButton *rb[5];
    QComboBox *eClient;
    QPushButton *btnSpr;
    QTableView *grid;
    QPushButton *BitBtn3;
    QPushButton *Button3;
    QPushButton *btnExit;
};

} // namespace stock
