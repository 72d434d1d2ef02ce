/*
 * Builds the paging that the ledger lists share. pageCondition and pageOrder give SQL text over
 * alias t, and bindPage fills in its placeholders, so all three must go into one statement with
 * the same choice of times. A page holds the rows strictly after the previous page's last row, in
 * descending order of day, time and then id.
 */
#include "finance/LedgerPages.h"

#include "store/Query.h"

namespace finance::pages {

void bindPage(store::Query &q, const Period &period, const std::optional<LedgerRow> &after, int count, bool timed)
{
    // The first page starts after the period's last day.
    const QDate afterDay = after ? after->day : period.to.addDays(1);
    // On later pages :upto drops to the last row's day, because no later day can follow it. On the
    // first page :afterId 0 is never compared, since the day test alone lets every row through.
    q.bind(QStringLiteral(":from"), period.from)
        .bind(QStringLiteral(":upto"), after ? after->day : period.to)
        .bind(QStringLiteral(":afterDay"), afterDay)
        .bind(QStringLiteral(":afterDay2"), afterDay)
        .bind(QStringLiteral(":afterId"), after ? after->id : qint64(0))
        .bind(QStringLiteral(":count"), count);
    if (!timed)
        return;
    const QTime midnight(0, 0);
    // A row without a time of day counts as made at midnight.
    const QTime afterTime = after && after->time.isValid() ? after->time : midnight;
    q.bind(QStringLiteral(":afterTime"), afterTime)
        .bind(QStringLiteral(":afterTime2"), afterTime)
        .bind(QStringLiteral(":midnight1"), midnight)
        .bind(QStringLiteral(":midnight2"), midnight)
        .bind(QStringLiteral(":midnight3"), midnight);
}

QString pageCondition(const QString &day, const QString &time)
{
    const QString d = QStringLiteral("t.") + day;
    // Take a last row of day D and id 17, with no times. This keeps the rows of earlier days and
    // the rows of D with an id below 17. Each placeholder appears once, so the day and the times
    // are bound under two or three names.
    QString sql = QStringLiteral(" and ") + d + QStringLiteral(" >= :from and ") + d + QStringLiteral(" <= :upto and (")
        + d + QStringLiteral(" < :afterDay or (") + d + QStringLiteral(" = :afterDay2 and ");
    if (time.isEmpty())
        return sql + QStringLiteral("t.id < :afterId))");
    const QString t = QStringLiteral("t.") + time;
    return sql + QStringLiteral("(coalesce(") + t + QStringLiteral(", :midnight1) < :afterTime or (coalesce(") + t
        + QStringLiteral(", :midnight2) = :afterTime2 and t.id < :afterId))))");
}

QString pageOrder(const QString &day, const QString &time)
{
    const QString byTime =
        time.isEmpty() ? QString() : QStringLiteral("coalesce(t.") + time + QStringLiteral(", :midnight3) desc, ");
    return QStringLiteral(" order by t.") + day + QStringLiteral(" desc, ") + byTime
        + QStringLiteral("t.id desc limit :count");
}

} // namespace finance::pages
