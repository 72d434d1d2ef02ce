#pragma once

#include "common/ui/Screen.h"
#include "desk/BatchReception.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace desk {

class BatchInventoryModel;
class Services;

// Several devices of one client firm received at once: the client chosen from the firm
// register, the devices entered one by one into an inventory, then one order stored per
// device, the inventory printed and, on request, a service card per order.
class TsrPorMany : public common::ui::Screen
{
    Q_OBJECT

public:
    // Picks a firm of the register; none when the user gives up.
    using PickFirm = std::function<std::optional<BatchClient>()>;

    TsrPorMany(Services &services, common::ui::ScreenKit &kit, BatchClient client, PickFirm pickFirm = {},
               QWidget *parent = nullptr);

    const QList<BatchDevice> &inventory() const { return m_inventory; }

public Q_SLOTS:
    void reject() override;
    void lbClientsClick(); // another firm
    void btnAddClick();
    void btnDelClick();
    void btnRecClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    BatchClient client() const;
    void showInventory();
    void printInventory();
    // False when a card could not be printed: the others are skipped.
    bool printCards();

    Services &m_services;
    BatchReception &m_batch;
    PickFirm m_pickFirm;
    QList<BatchDevice> m_inventory;
    BatchInventoryModel *m_model;
    QPushButton *lbClients;
    QLineEdit *eClientName, *eClientAdres, *eClientPhone;
    QTableView *grid;
    QPushButton *btnAdd, *btnDel, *btnRec, *btnCancel;
};

} // namespace desk
