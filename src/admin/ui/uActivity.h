#pragma once

#include "admin/ActivityLog.h"
#include "common/ui/Screen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace admin {

// Who did what: the activity log by period, clerk, event and order or document number;
// printed, or saved as a workbook.
class TsrActivity : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrActivity(ActivityLog &log, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnShowClick();
    void btnExportClick();
    void btnPrintClick();

private:
    ActivityLog &m_log;
    ActivityLogModel *m_model;
    QDateEdit *date1;
    QDateEdit *date2;
    QComboBox *eClerk;
    QComboBox *eEvent;
    QLineEdit *eNumber;
    QPushButton *btnShow;
    QTableView *grid;
    QPushButton *btnPrint;
    QPushButton *btnExport;
    QPushButton *btnExit;
};

} // namespace admin
