#pragma once

#include "common/ui/Screen.h"
#include "finance/Balances.h"
#include "report/ExportName.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace finance {

class AccountBook;
class LedgerModel;
class Services;
namespace ui {
class BalanceFields;
class PeriodBar;
} // namespace ui

// A supplier's account: its rows of a period, the balance owed in each currency, and a
// payment to the supplier or a refund from it, which moves cash as well.
class TsrTransact : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrTransact(Services &services, common::ui::ScreenKit &kit, bool severalCurrencies, QWidget *parent = nullptr);

protected:
    // What tells one kind of account's screen from another's.
    struct Texts
    {
        const char *objectName;
        QString title;
        QString partyLabel; // with its "&" key
        QString transactionTitle; // the entry window's, before the party's name
        report::ExportName exportName;
    };
    TsrTransact(AccountBook &book, const Texts &texts, common::ui::ScreenKit &kit, bool severalCurrencies,
                QWidget *parent);

private Q_SLOTS:
    void cmbDostChange();
    void btnRefreshClick();
    void btnTransactClick();
    void btnPrnClick();
    void TBItem1Click();

private:
    qint64 party() const;

    AccountBook &m_book;
    Texts m_texts;
    bool m_severalCurrencies;
    LedgerModel *m_model;
    QComboBox *m_party;
    ui::PeriodBar *m_period;
    QPushButton *m_refresh;
    QTableView *m_grid;
    ui::BalanceFields *m_balanceFields;
    Balances m_balances;
};

// A client firm's account: the same, with a payment by the client bringing cash in and
// money paid out to it taking cash out.
class TsrClientsDebt : public TsrTransact
{
    Q_OBJECT

public:
    TsrClientsDebt(Services &services, common::ui::ScreenKit &kit, bool severalCurrencies, QWidget *parent = nullptr);
};

} // namespace finance
