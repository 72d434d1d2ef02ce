#pragma once

#include "common/ui/Screen.h"

class QPushButton;
class QTableView;

namespace common::ui { class OptionalDate; }

namespace stock {

class PartMovesModel;
class Services;

// The pieces taken from stock for repair orders and brought back in a period, with the
// clerk, the article and the order's warranty; printed, or saved as a workbook.
class TfrmPartMoves : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmPartMoves(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnSprClick(); // the report of the period
    void BitBtn3Click(); // print
    void BitBtn2Click(); // export

private:
    void datesChanged(bool fromChanged);

    PartMovesModel *m_model;
    common::ui::OptionalDate *date1;
    common::ui::OptionalDate *date2;
    QPushButton *btnSpr;
    QTableView *grid;
    QPushButton *BitBtn3;
    QPushButton *BitBtn2;
    QPushButton *BitBtn4;
};

} // namespace stock
