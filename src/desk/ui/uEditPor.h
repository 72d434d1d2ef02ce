#pragma once

#include "common/ui/Screen.h"
#include "desk/OrderSearch.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace desk {

class Services;

// Corrects an order's client (to a registered firm), external number and serial; a blank
// entry keeps what the order has. OK saves through the order list's actions.
class TfrmEditPor : public common::ui::Screen
{
    Q_OBJECT

public:
    // Opens the client register and gives the firm current there when it closes; none
    // while the register is not part of the program.
    using NewFirm = std::function<std::optional<QString>()>;

    TfrmEditPor(Services &services, common::ui::ScreenKit &kit, const FoundOrder &order, NewFirm newFirm = {},
                QWidget *parent = nullptr);

public Q_SLOTS:
    void btnOKClick();
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillFirms(const QString &current);

    Services &m_services;
    FoundOrder m_order;
    NewFirm m_newFirm;
    QComboBox *listFirms;
    QLineEdit *eSN;
    QLineEdit *eOutPor;
    QLineEdit *eEmail;
    QPushButton *BitBtn5;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

} // namespace desk
