#pragma once

#include "common/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace stock {

class Services;
class SerialStockModel;

// The serial numbers of the serialised pieces in stock, with their articles: every one,
// or those holding the typed text; saved as a workbook.
class TfrmNalSN : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmNalSN(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void Button1Click(); // the search
    void TBItem1Click(); // the export

private:
    SerialStockModel *m_model;
    QLineEdit *eSearch;
    QPushButton *Button1;
    QTableView *grid;
    QPushButton *TBItem1;
    QPushButton *btnExit;
};

} // namespace stock
