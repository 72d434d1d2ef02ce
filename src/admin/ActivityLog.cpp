/*
 * Reads the audit table for the activity screen a page at a time and lays its rows out as grid
 * columns. filter turns the typed form into an ActivityFilter, refusing a number that is not a
 * whole non-negative one. page builds SQL holding only the conditions that are set and continues
 * after the last row already shown, in (Data, id) order. clerks and events fill the screen's
 * choice lists, and ActivityLogModel is handed the log with its column count and maps each
 * ActivityRow to display text.
 */
#include "admin/ActivityLog.h"

#include "core/DateText.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Query.h"

namespace admin {

using store::Query;

ActivityLog::ActivityLog(store::Database &db)
    : m_db(db)
{
}

core::Result<ActivityFilter> ActivityLog::filter(const ActivityForm &form)
{
    // The number stays empty until the text proves to be one; dates, clerk and event pass through
    // unchanged.
    ActivityFilter f{form.from, form.to, form.clerkId, form.event, std::nullopt};
    const QString number = form.number.trimmed();
    if (!number.isEmpty()) {
        bool whole = false;
        // The text is trimmed first, so " 42 " gives 42. "1.5" and "12a" fail to parse, and "-3"
        // parses but is refused below.
        const qint64 n = number.toLongLong(&whole);
        if (!whole || n < 0)
            return core::DomainError{QStringLiteral("Невалиден номер!"), QStringLiteral("Съобщение"),
                                     QStringLiteral("eNumber"), core::PromptIcon::Warning};
        f.number = n;
    }
    return f;
}

// `after` is the last row of the previous page, or null for the first page; `count` caps the rows
// returned.
QList<ActivityRow> ActivityLog::page(const ActivityFilter &f, const ActivityRow *after, int count)
{
    QStringList where;
    if (f.number)
        where << QStringLiteral("Number = :number");
    if (f.from.isValid())
        where << QStringLiteral("Data >= :from");
    if (f.to.isValid())
        where << QStringLiteral("Data <= :to");
    if (f.clerkId != 0)
        where << QStringLiteral("ClerkID = :clerk");
    if (f.event != 0)
        where << QStringLiteral("Event = :event");
    // Continues after `after`: with after at day D and id 50, the page takes day D's rows with id
    // above 50, then every later day.
    if (after)
        // The lower bound on the day lets the day's index start where the page does.
        where << QStringLiteral("Data >= :afterDay and (Data > :sameDay or id > :afterId)");
    QString sql = QStringLiteral("select id, Data, Chas, Workstation, ClerkID, Clerk, Event, Number, Changes from audit ");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + u' ';
    // The order must be the same (Data, id) pair the continuation condition uses, or pages would
    // skip or repeat rows.
    sql += QStringLiteral("order by Data, id limit :count");
    Query q(m_db, sql);
    // Each bind uses the same test as its condition above, so every placeholder in the text gets a
    // value.
    if (f.number)
        q.bind(QStringLiteral(":number"), *f.number);
    if (f.from.isValid())
        q.bind(QStringLiteral(":from"), f.from);
    if (f.to.isValid())
        q.bind(QStringLiteral(":to"), f.to);
    if (f.clerkId != 0)
        q.bind(QStringLiteral(":clerk"), f.clerkId);
    if (f.event != 0)
        q.bind(QStringLiteral(":event"), qint64(f.event));
    // The same day is bound under two names, one for each placeholder in the condition.
    if (after)
        q.bind(QStringLiteral(":afterDay"), after->day)
            .bind(QStringLiteral(":sameDay"), after->day)
            .bind(QStringLiteral(":afterId"), after->id);
    q.bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<ActivityRow> rows;
    while (q.next())
        rows.append({q.integer(0), q.date(1), q.time(2), q.text(3), q.integer(4), q.text(5), int(q.integer(6)),
                     q.integer(7), q.text(8)});
    return rows;
}

QList<ActivityClerk> ActivityLog::clerks()
{
    Query q(m_db, QStringLiteral("select id, Name from clerks order by Name, id"));
    q.exec();
    QList<ActivityClerk> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

QList<std::pair<int, QString>> ActivityLog::events()
{
    QList<std::pair<int, QString>> out;
    // Codes run from 1, since 0 in the form means every event.
    for (int code = 1; code <= store::kAuditEventCount; ++code)
        out.append({code, store::auditEventName(store::AuditEvent(code))});
    return out;
}

ActivityLogModel::ActivityLogModel(ActivityLog &log, QObject *parent)
    : FilteredPagedModel(log, ColumnCount, parent)
{
}

QVariant ActivityLogModel::data(const QModelIndex &index, int role) const
{
    // Only display text is given; rows past rowCount() and other roles get an empty value.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const ActivityRow &r = rowAt(index.row());
    switch (index.column()) {
    case DayColumn: return core::dateText(r.day);
    case TimeColumn: return r.time.toString(QStringLiteral("HH:mm:ss"));
    case ClerkColumn: return r.clerk;
    case WorkstationColumn: return r.workstation;
    case EventColumn: return store::auditEventName(store::AuditEvent(r.event));
    // A number of 0 means no order or document and shows as an empty cell.
    case NumberColumn: return r.number != 0 ? QVariant(r.number) : QVariant();
    case ChangesColumn: return r.changes;
    default: return {};
    }
}

QVariant ActivityLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DayColumn: return QStringLiteral("Дата");
    case TimeColumn: return QStringLiteral("Час");
    case ClerkColumn: return QStringLiteral("Служител");
    case WorkstationColumn: return QStringLiteral("Работно място");
    case EventColumn: return QStringLiteral("Действие");
    case NumberColumn: return QStringLiteral("Номер");
    case ChangesColumn: return QStringLiteral("Промени");
    default: return {};
    }
}

} // namespace admin
