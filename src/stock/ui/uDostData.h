#pragma once

#include "common/ui/Screen.h"
#include "stock/Delivery.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace common::ui { class MoneyEdit; }

namespace stock {

class Services;

// One line of a delivery: pieces, the delivery price and the two selling prices with
// their currencies, the supplier's discount and a markup that work the prices out, and
// the serial numbers of the pieces. OK puts the line into the delivery.
class TsrDostData : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrDostData(Services &services, Delivery &delivery, const LineProposal &proposal, common::ui::ScreenKit &kit,
                QWidget *parent = nullptr);

public Q_SLOTS:
    void btnCalc1Click();
    void btnCalc2Click();
    void lbTableClick();
    void btnAddSNClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void eOutValChange();
    store::Currency currencyOf(const QComboBox *box) const;
    static void choose(QComboBox *box, store::Currency currency);
    void showSerials();

    Services &m_services;
    Delivery &m_delivery;
    DeliveryLine m_line;
    store::Currency m_outCurrency;
    QStringList m_serials;
    QLabel *lbPart;
    common::ui::MoneyEdit *eInPrice;
    QComboBox *eInpVal;
    QSpinBox *eCount;
    common::ui::MoneyEdit *eOutPrice;
    common::ui::MoneyEdit *eSalePrice;
    QComboBox *eOutVal;
    QLineEdit *eNad;
    QPushButton *btnCalc1;
    QLineEdit *eOtst;
    QPushButton *btnCalc2;
    QPushButton *lbTable;
    QPushButton *btnAddSN;
    QLabel *lbSN;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

} // namespace stock
