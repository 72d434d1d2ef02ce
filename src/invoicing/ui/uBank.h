#pragma once

#include "common/ui/Screen.h"
#include "invoicing/BankAccounts.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace invoicing {

class Services;

// The register of the company's bank accounts: new and edited in a panel over the grid.
class TfmBank : public common::ui::Screen
{
    Q_OBJECT

public:
    TfmBank(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnNewClick();
    void btnEditClick();
    void btnRecClick();
    void BtnCancelClick();

private:
    void load();
    void editing(bool on);

    Services &m_services;
    QList<BankAccount> m_accounts;
    qint64 m_editedId = 0;
    QTableWidget *grid;
    QGroupBox *grEdit;
    QLineEdit *eName;
    QLineEdit *eKod;
    QLineEdit *eSmetka;
    QLineEdit *eDdsSmetka;
    QPushButton *btnRec;
    QPushButton *BtnCancel;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnExit;
};

} // namespace invoicing
