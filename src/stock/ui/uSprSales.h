#pragma once

#include "common/ui/Screen.h"
#include "stock/SalesRegister.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace stock {

class Services;

// The sales log by goods receipt, or by period, article text and client; a sale (or part
// of it) cancelled from here; printed, or saved as a workbook.
class TsrSprSales : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrSprSales(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void done(int result) override;
    void Button1Click();
    void btnBackClick();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    void date1Change();
    void date2Change();
    void receiptChanged();
    SalesRegisterForm readForm() const;
    void showRows(const SalesFilter &filter);

    Services &m_services;
    SalesRegisterModel *m_model;
    std::optional<SalesFilter> m_shown;
    QFrame *pFilt;
    QLineEdit *eSklad;
    QDateEdit *date1;
    QDateEdit *date2;
    QLineEdit *searchStr;
    QRadioButton *rb[5];
    QComboBox *eClient;
    QPushButton *Button1;
    QTableView *grid;
    QPushButton *btnBack;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *btnExit;
};

} // namespace stock
