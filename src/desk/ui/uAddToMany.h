#pragma once

#include "common/ui/Screen.h"
#include "desk/BatchReception.h"

#include <optional>

class QPushButton;

namespace orders { class DeviceFields; }

namespace desk {

class Services;

// One device of a batch: the device part of reception, checked as reception checks it
// and added to the inventory instead of being stored.
class TsrAddToMany : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrAddToMany(Services &services, common::ui::ScreenKit &kit, BatchClient client, QList<BatchDevice> inventory,
                 QWidget *parent = nullptr);

    // The device as the inventory keeps it, once added.
    const std::optional<BatchDevice> &added() const { return m_added; }

public Q_SLOTS:
    void btnRecClick();    // add to the inventory
    void btnCancelClick();
    void BitBtn2Click();   // the device of an order file
    void scannerCode(const QString &code);

protected:
    void showEvent(QShowEvent *event) override;

private:
    BatchReception &m_batch;
    BatchClient m_client;
    QList<BatchDevice> m_inventory;
    std::optional<BatchDevice> m_added;
    orders::DeviceFields *m_device;
    QPushButton *btnRec, *btnCancel, *BitBtn2;
};

} // namespace desk
