/*
 * Shows one schedule list in a grid and reads it a page at a time through the PagedTableModel
 * base. run() gives the base a loader bound to the query. The loader takes the visit to continue
 * after and a count, just as VisitSchedule::page() does.
 */
#include "desk/VisitScheduleModel.h"

#include "core/DateText.h"

namespace desk {

VisitScheduleModel::VisitScheduleModel(VisitSchedule &schedule, QObject *parent)
    : PagedTableModel(report::Pages{kPageSize, kPageSize}, parent)
    , m_schedule(schedule)
{
}

void VisitScheduleModel::run(const ScheduleQuery &query)
{
    // The query is captured by value, so every later page keeps to the list the run started with,
    // even if the caller's query changes.
    load([this, query](const Visit *after, int count) { return m_schedule.page(query, after, count); });
}

const Visit *VisitScheduleModel::visitAt(int row) const
{
    // Rows outside the loaded ones give null, so a row of -1 from an empty selection is harmless.
    return row >= 0 && row < rowCount() ? &rowAt(row) : nullptr;
}

int VisitScheduleModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VisitScheduleModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const Visit &v = rowAt(index.row());
    switch (index.column()) {
    case DayColumn: return core::dateText(v.day);
    case KindColumn: return VisitSchedule::kindOf(v);
    case ClientColumn: return v.clientName;
    case AddressColumn: return v.clientAddress;
    case NotesColumn: return v.notes;
    case OrderColumn: return v.order;
    case TechnicianColumn: return v.technician;
    // The recorded text is shown only for visits that are done.
    case RecordedColumn: return v.done ? v.recorded : QString();
    }
    return {};
}

QVariant VisitScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"Дата", "Вид", "Клиент", "Адрес", "Бележка", "Поръчка", "Техник",
                                         "Отчетено на"};
    // The eight titles line up with the eight columns, and any other section gives an empty value.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

} // namespace desk
