/*
 * Connects the quick-service log to a paged grid. run gives the base a loader that asks
 * QuickServices::done for each next page after the last row loaded, and data and headerData show
 * three plain columns.
 */
#include "desk/QuickServiceModel.h"

namespace desk {

QuickServiceModel::QuickServiceModel(QuickServices &services, QObject *parent)
    : PagedTableModel({kPageSize, kPageSize}, parent)
    , m_services(services)
{
}

void QuickServiceModel::run(const QDate &from, const QDate &until)
{
    // The period is captured by value, so later pages keep the period that run was given. after is
    // null for the first page.
    load([this, from, until](const QuickServiceDone *after, int count) {
        return m_services.done(from, until, after, count);
    });
}

int QuickServiceModel::columnCount(const QModelIndex &parent) const
{
    // The model is flat, so a valid parent has no columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuickServiceModel::data(const QModelIndex &index, int role) const
{
    // Rows past the loaded count and other roles give an empty value.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const QuickServiceDone &d = rowAt(index.row());
    switch (index.column()) {
    case ServiceColumn: return d.service;
    case DayColumn: return d.day;
    case TechnicianColumn: return d.technician;
    }
    return {};
}

QVariant QuickServiceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ServiceColumn: return QStringLiteral("Услуга");
    case DayColumn: return QStringLiteral("Дата");
    case TechnicianColumn: return QStringLiteral("Техник");
    }
    return {};
}

} // namespace desk
