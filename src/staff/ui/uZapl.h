#pragma once

#include "common/ui/Screen.h"
#include "staff/Payroll.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTreeView;

namespace common::ui { class MoneyEdit; }

namespace staff {

class Services;

// The payroll screens stay open beside the main window (one at a time) and are gone
// once closed; each records itself among the open screens, which locks the menus.

// Advances, deductions or bonuses of the running month, clerk by clerk.
class TsrPaym : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrPaym(Services &services, common::ui::ScreenKit &kit, PayrollMode mode, QWidget *parent = nullptr);

    PayrollMode mode() const { return m_mode; }

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void cmbClerkChange();
    void btnAddClick();

private:
    void loadRows();

    Payroll &m_payroll;
    Services &m_services;
    PayrollMode m_mode;
    Period m_period;
    QComboBox *m_clerk;
    QLabel *m_month;
    QStandardItemModel *m_model;
    QTableView *m_grid;
    QPushButton *m_add;
    QPushButton *m_close;
};

// The amount of one entry, and its reason (an advance's is fixed).
class TsrAddPaym : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrAddPaym(Services &services, common::ui::ScreenKit &kit, PayrollMode mode, qint64 clerkId,
               QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void btnRecClick();

private:
    Payroll &m_payroll;
    PayrollMode m_mode;
    qint64 m_clerkId;
    common::ui::MoneyEdit *m_amount;
    QLineEdit *m_reason;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The salaries: a clerk's month (or everyone's) with its settlement, and the pay.
class TsrZapl : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrZapl(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    // Sets the screen on the month before this one; false (having said why) when the
    // program was not in use then, and the screen is not to be shown.
    bool prepare();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void search();
    void btnPayClick();

private:
    std::optional<qint64> chosenClerk() const;
    Period chosenPeriod() const;

    Payroll &m_payroll;
    QComboBox *m_clerk;
    QComboBox *m_month;
    QSpinBox *m_year;
    QStandardItemModel *m_settlementModel;
    QTableView *m_settlements;
    QWidget *m_settlementPanel;
    QStandardItemModel *m_rowsModel;
    QTreeView *m_rows;
    QPushButton *m_pay;
    bool m_ready = false;
};

// Every salary paid so far, by clerk.
class TsrSprZapl : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrSprZapl(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Payroll &m_payroll;
    QStandardItemModel *m_model;
    QTreeView *m_grid;
};

} // namespace staff
