#pragma once

#include "common/ui/Screen.h"
#include "desk/QuickServices.h"

class QPushButton;
class QTableWidget;

namespace common::ui { class MoneyEdit; }

namespace desk {

class Services;

// The sale of quick services at the counter: lines picked from the catalogue, each a
// service done by a technician, and the total, which the clerk may change before it is
// recorded.
class TfrmShort : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmShort(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    const QList<QuickLine> &lines() const { return m_lines; }

public Q_SLOTS:
    void btnAddClick();
    void btnDelClick();
    void btnRecClick();
    void btnCancelClick();
    void reject() override;

private:
    void addLines(const QList<QuickLine> &lines);
    void showLines();

    Services &m_services;
    QList<QuickLine> m_lines;
    QTableWidget *grid;
    common::ui::MoneyEdit *eSuma;
    QPushButton *btnAdd, *btnDel, *btnRec, *btnCancel;
};

} // namespace desk
