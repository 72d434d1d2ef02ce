#pragma once

#include "desk/QuickServices.h"

#include "report/PagedTableModel.h"

namespace desk {

// The log of quick services of a period, read a page at a time as the grid scrolls.
class QuickServiceModel : public report::PagedTableModel<QuickServiceDone>
{
    Q_OBJECT

public:
    enum Column { ServiceColumn, DayColumn, TechnicianColumn, ColumnCount };
    static constexpr int kPageSize = 200;

    QuickServiceModel(QuickServices &services, QObject *parent = nullptr);

    // Runs the list of the period from its first page.
    void run(const QDate &from, const QDate &until);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QuickServices &m_services;
};

} // namespace desk
