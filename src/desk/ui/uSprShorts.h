#pragma once

#include "common/ui/Screen.h"

class QPushButton;
class QTableView;

namespace common::ui { class OptionalDate; }

namespace desk {

class QuickServiceModel;
class Services;

// The quick services done in a period, with the technician of each.
class TfrmSprShorts : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmSprShorts(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnSprClick();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QuickServiceModel *m_model;
    common::ui::OptionalDate *date1, *date2;
    QPushButton *btnSpr;
    QTableView *grid;
};

} // namespace desk
