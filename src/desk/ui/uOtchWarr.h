#pragma once

#include "common/ui/Screen.h"
#include "desk/WarrantySettlements.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace common::ui {
class MoneyEdit;
class OptionalDate;
} // namespace common::ui

namespace desk {

class Services;
class WarrantyClaimModel;

// The settlement of one claim: what was claimed, and what the guarantor accepted. The
// total is always parts + labour; typing the total sets the labour.
class TfrmAddWarr : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmAddWarr(WarrantySettlements &settlements, common::ui::ScreenKit &kit, const WarrantyClaim &claim,
                QWidget *parent = nullptr);

public Q_SLOTS:
    void btnOtchetClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Settlement typed() const;
    void totalFromParts();
    void labourFromTotal();

    WarrantySettlements &m_settlements;
    WarrantyClaim m_claim;
    QLabel *sPart, *sTrud, *sAll;
    common::ui::MoneyEdit *oPart, *oTrud, *oAll;
    QPushButton *btnOtchet, *btnCancel;
};

// A guarantor's claims: the unsettled ones, those settled in a period, or all; settles
// one, prints and exports the list.
class TfrmOtchWarr : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmOtchWarr(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void Button1Click();       // show
    void btnShowOtchetClick(); // settle the current claim
    void BitBtn1Click();       // print
    void BitBtn2Click();       // export

protected:
    void showEvent(QShowEvent *event) override;

private:
    ClaimRequest request() const;
    void changed();
    void setButtons();

    WarrantySettlements &m_settlements;
    QList<Guarantor> m_guarantors;
    WarrantyClaimModel *m_model;
    QComboBox *cmbGarant, *cmbFilt;
    common::ui::OptionalDate *date1, *date2;
    QPushButton *Button1;
    QLabel *lbFilt;
    QTableView *grid;
    QPushButton *btnShowOtchet, *BitBtn1, *BitBtn2, *BitBtn3;
};

} // namespace desk
