#pragma once

#include "common/ui/Screen.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace orders {

class ReplacedSerialsModel;
class Services;

// The register of replaced serial numbers: every replacement, or those whose old or new
// serial holds the typed text; a row's order opened in the order list; saved as a
// workbook.
class TfrmReplacedSN : public common::ui::Screen
{
    Q_OBJECT

public:
    // `openOrder`: the order list on one order (none: a double click does nothing).
    TfrmReplacedSN(Services &services, common::ui::ScreenKit &kit, std::function<void(qint64 order)> openOrder = {},
                   QWidget *parent = nullptr);

public Q_SLOTS:
    void Button1Click();   // the search
    void TBItem1Click();   // the export
    void gridOpDblClick(); // the current row's order

private:
    ReplacedSerialsModel *m_model;
    std::function<void(qint64)> m_openOrder;
    QLineEdit *eSearch;
    QPushButton *Button1;
    QTableView *gridOp;
    QPushButton *btnOrder;
    QPushButton *TBItem1;
    QPushButton *btnExit;
};

} // namespace orders
