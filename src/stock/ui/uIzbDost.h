#pragma once

#include "common/ui/Screen.h"
#include "stock/Suppliers.h"

#include <optional>

class QListWidget;
class QPushButton;

namespace stock {

class Services;

// Picks the supplier of a delivery: the names in the order they were entered, the first
// one current. Enter or "Избор" chooses.
class TsrIzbDost : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrIzbDost(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    std::optional<Supplier> chosen() const;

public Q_SLOTS:
    void btnOkClick();

private:
    QList<Supplier> m_suppliers;
    QListWidget *lstDost;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

} // namespace stock
