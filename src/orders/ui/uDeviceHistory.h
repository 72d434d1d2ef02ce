#pragma once

#include "common/ui/Screen.h"
#include "orders/DeviceHistory.h"

class QLabel;
class QTableWidget;

namespace orders {

// The earlier orders of one device, by its serial and by the serials its repairs
// replaced: their days, defect, work, parts, outcome and warranty, with the warranty
// that still covers the device on top.
class TfrmDeviceHistory : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmDeviceHistory(const QString &serial, const QList<DeviceRepair> &repairs,
                      const std::optional<WarrantyCoverage> &coverage, common::ui::ScreenKit &kit,
                      QWidget *parent = nullptr);

private:
    QLabel *lbCoverage;
    QTableWidget *grid;
};

} // namespace orders
