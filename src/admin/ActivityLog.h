#pragma once

#include "core/Result.h"
#include "report/PagedTableModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace store { class Database; }

namespace admin {

// An entry of the activity log: who did what, where and when.
struct ActivityRow
{
    qint64 id = 0;
    QDate day;
    QTime time;
    QString workstation;
    qint64 clerkId = 0;
    QString clerk;
    int event = 0;     // store::AuditEvent
    qint64 number = 0; // the order or document, 0 for none
    QString changes;   // compact JSON: {"field":[old,new],...}
};

// What the screen's filter holds.
struct ActivityForm
{
    QDate from, to;     // either may be empty
    qint64 clerkId = 0; // 0: every clerk
    int event = 0;      // 0: every event
    QString number;     // as typed; empty: any
};

struct ActivityFilter
{
    QDate from, to;
    qint64 clerkId = 0;
    int event = 0;
    std::optional<qint64> number;
};

struct ActivityClerk
{
    qint64 id = 0;
    QString name;
};

// The activity log read by period, clerk, event and order or document number, a page
// at a time, oldest first. It only reads: the log is written by the events themselves.
class ActivityLog
{
public:
    explicit ActivityLog(store::Database &db);

    // Refused ("Невалиден номер!", field "eNumber") for a number that is not a whole one.
    static core::Result<ActivityFilter> filter(const ActivityForm &form);
    QList<ActivityRow> page(const ActivityFilter &filter, const ActivityRow *after, int count);
    // Every clerk of the register, by name, to choose from.
    QList<ActivityClerk> clerks();
    // The events to choose from, by code, with their names.
    static QList<std::pair<int, QString>> events();

private:
    store::Database &m_db;
};

// The log's rows as a grid reads them.
class ActivityLogModel : public report::FilteredPagedModel<ActivityLog, ActivityRow, ActivityFilter>
{
    Q_OBJECT

public:
    enum Column { DayColumn, TimeColumn, ClerkColumn, WorkstationColumn, EventColumn, NumberColumn, ChangesColumn, ColumnCount };

    explicit ActivityLogModel(ActivityLog &log, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace admin
