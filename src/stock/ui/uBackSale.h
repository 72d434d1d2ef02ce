#pragma once

#include "common/ui/Screen.h"
#include "stock/SalesRegister.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace stock {

// What part of a sale to cancel, and whether the client's debt is lowered instead of
// paying the money back.
class TfrmBackSale : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmBackSale(const SaleRow &row, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    SaleCancelForm form() const;

private:
    void showAmount();

    SaleRow m_row;
    QSpinBox *eAmnt;
    QLabel *eSuma;
    QComboBox *cmbKasa;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

} // namespace stock
