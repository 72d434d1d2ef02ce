#pragma once

#include "desk/VisitSchedule.h"

#include "report/PagedTableModel.h"

namespace desk {

// The visits of a list of the schedule, read a page at a time as the grid scrolls.
class VisitScheduleModel : public report::PagedTableModel<Visit>
{
    Q_OBJECT

public:
    enum Column { DayColumn, KindColumn, ClientColumn, AddressColumn, NotesColumn, OrderColumn, TechnicianColumn,
                  RecordedColumn, ColumnCount };
    static constexpr int kPageSize = 200;

    VisitScheduleModel(VisitSchedule &schedule, QObject *parent = nullptr);

    // Runs the list from its first page.
    void run(const ScheduleQuery &query);
    const Visit *visitAt(int row) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    VisitSchedule &m_schedule;
};

} // namespace desk
