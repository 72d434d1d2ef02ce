#pragma once

#include "common/ui/Screen.h"
#include "staff/ClerkRegister.h"
#include "staff/RightsTree.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace common::ui { class MoneyEdit; }

namespace staff {

class Services;

// The staff register: every clerk, working or left, with insert and edit.
class TsrClerks : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrClerks(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    // Opens the register modally when the clerk at work has the right to it; otherwise
    // nothing opens (false). Also the way other screens open it.
    static bool open(Services &services, common::ui::ScreenKit &kit, QWidget *parent);

    // The row of the clerk now chosen; empty without one.
    std::optional<qint64> currentClerk() const;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void btnInsClick();
    void btnEditClick();

private:
    void reload(std::optional<qint64> select = std::nullopt);
    void edit(const ClerkForm &form);

    Services &m_services;
    QStandardItemModel *m_model;
    QTableView *m_grid;
    QPushButton *m_insert;
    QPushButton *m_edit;
    QPushButton *m_exit;
};

// One clerk's data and rights, new or as stored. OK saves, Cancel drops the changes.
class TsrAddClerk : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrAddClerk(Services &services, common::ui::ScreenKit &kit, ClerkForm form, QWidget *parent = nullptr);

    // The clerk's number once saved.
    std::optional<qint64> saved() const { return m_saved; }

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void btnRecClick();
    void btnCancelClick();
    void cmbWorkerChange();
    void cmbPrefsChange();
    void chkTreeClick(QTreeWidgetItem *item);

private:
    void showRights();

    ClerkRegister &m_clerks;
    ClerkForm m_form;
    RightsTree m_rights;
    QString m_loadedRights;
    std::optional<qint64> m_saved;
    QLineEdit *m_name;
    QSpinBox *m_percent;
    common::ui::MoneyEdit *m_pay;
    QLineEdit *m_nick;
    QLineEdit *m_password;
    QPlainTextEdit *m_info;
    QComboBox *m_worker;
    QComboBox *m_status;
    QComboBox *m_level;
    QTreeWidget *m_tree;
    QList<QTreeWidgetItem *> m_nodes; // node n at n - 1
    bool m_showing = false;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace staff
