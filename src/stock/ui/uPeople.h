#pragma once

#include "common/ui/Screen.h"
#include "stock/Clients.h"

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace stock {

class FirmListModel;
class Services;

// How the client register opens: on its own, on a firm to edit (the invoice data), or
// on the client name typed at reception.
struct RegisterOpening
{
    qint64 editFirm = 0;   // starts editing this firm
    QString receptionName; // the firm of exactly this name is shown, or a new one started
};

// The client register: lists, adds, edits, deletes, prints and exports the client firms;
// opened from other screens it is also their chooser, the firm current when it closes
// being the one they take.
class TsmPeoples : public common::ui::Screen
{
    Q_OBJECT

public:
    TsmPeoples(Services &services, common::ui::ScreenKit &kit, RegisterOpening opening = {}, QWidget *parent = nullptr);

    // The firm current when the register closed.
    std::optional<qint64> current() const;
    bool editing() const;

public Q_SLOTS:
    void btnNewClick();
    void btnEditClick();
    void btnRecClick();
    void BtnCancelClick();
    void btnDelClick();
    void btnPrnClick();
    void btnExpClick();
    void reject() override;

private:
    void find();
    void startEdit(const Firm &firm);
    void showLinks();
    void updateCommands();
    void select(qint64 id);
    Firm readForm() const;

    Services &m_services;
    FirmListModel *m_model;
    Firm m_editing;
    bool m_inEdit = false;

    QLineEdit *eFind;
    QTableView *grdFirms;
    QFrame *grEdit;
    QLineEdit *eName, *eDN, *eBStat, *eMOL, *eAdres, *eContact, *ePhone, *eMail, *eWeb, *eOtst, *eReductJobs;
    QLabel *lnkMail, *lnkWeb;
    QPlainTextEdit *eMemo;
    QPushButton *btnNew, *btnEdit, *btnRec, *BtnCancel, *btnDel, *btnPrn, *btnExp, *btnExit;
};

} // namespace stock
