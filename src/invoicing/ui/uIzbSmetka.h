#pragma once

#include "common/ui/Screen.h"
#include "invoicing/BankAccounts.h"

#include <optional>

class QPushButton;
class QTableWidget;

namespace invoicing {

class Services;

// The company's bank accounts in a grid; fills a grid from a list of accounts.
void showAccounts(QTableWidget *grid, const QList<BankAccount> &accounts);

// Picks the bank account an invoice paid by bank transfer prints; "Нова" opens the
// register of accounts.
class TfmIzbSmetka : public common::ui::Screen
{
    Q_OBJECT

public:
    TfmIzbSmetka(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    const std::optional<BankAccount> &chosen() const { return m_chosen; }

public Q_SLOTS:
    void btnNewClick();
    void btnRecClick();

private:
    void load();

    Services &m_services;
    QList<BankAccount> m_accounts;
    std::optional<BankAccount> m_chosen;
    QTableWidget *grid;
    QPushButton *btnNew;
    QPushButton *btnRec;
    QPushButton *btnCancel;
};

} // namespace invoicing
