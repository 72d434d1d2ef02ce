#pragma once

#include "common/ui/Screen.h"
#include "stock/SupplierReturn.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace stock {

class Services;

// Pieces of one article sent back to a supplier that delivered it, valued at the newest
// price from that supplier; the supplier's account is lowered or the money comes back
// into the cash book.
class TfrmBackDlvr : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmBackDlvr(Services &services, common::ui::ScreenKit &kit, qint64 partId, QWidget *parent = nullptr);

public Q_SLOTS:
    void getPricesClick();
    void btnRecClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Services &m_services;
    qint64 m_partId;
    ReturnStart m_start;
    std::optional<LastPrice> m_price;
    QLabel *lbPart;
    QComboBox *cmbDost;
    QLineEdit *eLastPrice;
    QLineEdit *eInpVal;
    QSpinBox *eAmnt;
    QComboBox *cmbSN;
    QComboBox *cmbKasa;
    QPushButton *btnRec;
    QPushButton *btnCancel;
};

} // namespace stock
