#pragma once

#include "common/ui/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace common::ui { class MoneyEdit; }

namespace invoicing {

class InvoiceDraft;

// A line of the invoice being written: what, the unit, how many, and the price with VAT
// (or without it, when the invoice has VAT: each is worked out from the other).
class TfmFactAdd : public common::ui::Screen
{
    Q_OBJECT

public:
    TfmFactAdd(InvoiceDraft &draft, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnOkClick();

private:
    void showSums();

    InvoiceDraft &m_draft;
    QLineEdit *eStoka;
    QLineEdit *eMerka;
    QLineEdit *eAmnt;
    common::ui::MoneyEdit *ePriceNoDDS;
    common::ui::MoneyEdit *ePrice;
    QLabel *lbSumNoDDS;
    QLabel *lbSum;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

// The invoice's one discount: its ground and amount, below the invoice's total.
class TfrmOtst : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmOtst(InvoiceDraft &draft, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnOkClick();

private:
    InvoiceDraft &m_draft;
    QLineEdit *eOpis;
    common::ui::MoneyEdit *eSumNoDDS;
    common::ui::MoneyEdit *eSum;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

} // namespace invoicing
