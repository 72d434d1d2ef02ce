#pragma once

#include "common/ui/Screen.h"
#include "desk/VisitSchedule.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace common::ui { class OptionalDate; }

namespace desk {

class Services;
class VisitScheduleModel;

// What the schedule starts outside its area.
struct SheduleHooks
{
    std::function<void(qint64 order)> reportOrder;        // the order's report
    std::function<void(const Visit &visit)> newOrder;      // reception, for the visit
    std::function<void(const ClimaForm &start)> climaForm; // the air-conditioner form
};

// The visit schedule: the planned visits of contracts and air-conditioner orders, and the
// work they start.
class TfrmShedule : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmShedule(Services &services, common::ui::ScreenKit &kit, SheduleHooks hooks, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnSprClick();
    void mnWorkCardClick();
    void mnOtchetClick();
    void mnNewPorClick();
    void mnClimaClick();
    void mnDeleteClick();
    void mnPrnGridClick();

private:
    ScheduleQuery query() const;
    QRadioButton *checkedList() const;
    void listChosen();
    const Visit *current() const;
    void refresh();

    Services &m_services;
    SheduleHooks m_hooks;
    QRadioButton *rb1, *rb2, *rb3, *rb4, *rb5;
    common::ui::OptionalDate *date0, *date1, *date2;
    QPushButton *btnSpr;
    QLabel *Label1;
    VisitScheduleModel *m_rows;
    QTableView *grid;
};

} // namespace desk
