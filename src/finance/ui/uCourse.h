#pragma once

#include "common/ui/Screen.h"

class QTableView;

namespace finance {

class RateHistoryModel;
class Services;

// The exchange rates entered so far, one row per day, newest first. Read-only.
class TsrCourse : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrCourse(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    RateHistoryModel *m_model;
    QTableView *m_grid;
};

} // namespace finance
