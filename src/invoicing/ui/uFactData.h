#pragma once

#include "common/ui/Screen.h"
#include "invoicing/Invoices.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace invoicing {

class Services;

// The header of an invoice: its number and days, the VAT flag, the buyer (a registered
// firm or typed in, a firm or a person), who receives and issues it, and how it is paid
// (with the bank account printed). OK checks it; the header as confirmed is `header()`.
class TfmFactData : public common::ui::Screen
{
    Q_OBJECT

public:
    // The firm chooser of the client register: the chosen firm's id, or none.
    using ChooseFirm = std::function<std::optional<qint64>()>;
    // The client register opened on the chosen firm, to edit it.
    using EditFirm = std::function<void(qint64)>;

    TfmFactData(Services &services, common::ui::ScreenKit &kit, InvoiceMode mode, InvoiceHeader header,
                ChooseFirm chooseFirm, EditFirm editFirm = {}, QWidget *parent = nullptr);

    const InvoiceHeader &header() const { return m_header; }

public Q_SLOTS:
    void btnOkClick();
    void cbLiceChange();
    void rdClientClick();
    void rdFreeClick();
    void btnSmetkaClick();
    void btnNumClick();
    void btnEditClick();
    void eClientExit();

private:
    void fill(const InvoiceHeader &h);
    InvoiceHeader read() const;
    void lockBuyer(bool locked);

    Services &m_services;
    InvoiceMode m_mode;
    InvoiceHeader m_header;
    ChooseFirm m_chooseFirm;
    EditFirm m_editFirm;
    QLineEdit *eFNo;
    QPushButton *btnNum;
    QDateEdit *eDate;
    QDateEdit *DateNa;
    QCheckBox *chkDDS;
    QComboBox *cbLice;
    QRadioButton *rdClient;
    QRadioButton *rdFree;
    QLabel *lbClient;
    QLabel *lbDN;
    QLabel *lbBSt;
    QLineEdit *eClient;
    QLineEdit *eDN;
    QLineEdit *eBSt;
    QLineEdit *eAdres;
    QLineEdit *eMol;
    QLineEdit *eName;
    QLineEdit *eLK;
    QLineEdit *eOtgClient;
    QLineEdit *eOtgIzdal;
    QLineEdit *eSystavil;
    QLineEdit *ePlace;
    QCheckBox *chkBroy;
    QCheckBox *chkBank;
    QGroupBox *grBank;
    QLineEdit *eBanka;
    QLineEdit *eKod;
    QLineEdit *eSmetka;
    QLineEdit *ddsSmetka;
    QPushButton *btnSmetka;
    QPushButton *btnEdit;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

} // namespace invoicing
