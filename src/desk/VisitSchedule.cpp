#include "desk/VisitSchedule.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/VisitRows.h"
#include "orders/OrderNumber.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace desk {

namespace {

using store::Query;

const QString kMessage = QStringLiteral("Съобщение");

core::DomainError message(const QString &text)
{
    return core::DomainError{text, kMessage, QString(), core::PromptIcon::Warning};
}

core::DomainError notAllowed()
{
    return message(QStringLiteral("Нямате право на това действие!"));
}

core::DomainError reportedAlready()
{
    return message(QStringLiteral("Тази заявка вече е отчетена"));
}

// The order number a visit holds as text; empty when it holds none, or text that is not
// an order's number.
std::optional<qint64> orderOf(const Visit &v)
{
    const QString text = v.order.trimmed();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || !orders::isOrderNumber(number))
        return std::nullopt;
    return number;
}

} // namespace

VisitSchedule::VisitSchedule(store::Database &db, const core::Clock &clock, const staff::Session &session,
                             AirConditioners &conditioners)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
    , m_conditioners(conditioners)
{
}

std::pair<QDate, QDate> VisitSchedule::week(ScheduleList list) const
{
    const QDate today = m_clock.today();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate first = list == ScheduleList::NextWeek ? monday.addDays(7) : monday;
    return {first, first.addDays(6)};
}

QList<Visit> VisitSchedule::list(const ScheduleQuery &query)
{
    return page(query, nullptr, -1);
}

QList<Visit> VisitSchedule::page(const ScheduleQuery &query, const Visit *after, int count)
{
    QDate from = query.from, until = query.until;
    bool openOnly = false;
    switch (query.list) {
    case ScheduleList::DueBy:
        if (!query.day.isValid())
            return {};
        from = QDate();
        until = query.day;
        openOnly = true;
        break;
    case ScheduleList::NotDone: openOnly = true; break;
    case ScheduleList::ThisWeek:
    case ScheduleList::NextWeek: std::tie(from, until) = week(query.list); break;
    case ScheduleList::Period: break;
    }
    QStringList conditions;
    if (from.isValid())
        conditions << QStringLiteral("v.DateVisit >= :from");
    if (until.isValid())
        conditions << QStringLiteral("v.DateVisit <= :until");
    if (openOnly)
        conditions << QStringLiteral("v.visited = :no");
    if (after)
        conditions << QStringLiteral("(v.DateVisit > :afterDay or (v.DateVisit = :afterDay2 and v.id > :afterId))");
    Query q(m_db, visitrows::select()
                      + (conditions.isEmpty() ? QString() : QStringLiteral("where ") + conditions.join(QStringLiteral(" and ")))
                      + QStringLiteral(" order by v.DateVisit, v.id")
                      + (count >= 0 ? QStringLiteral(" limit :count") : QString()));
    if (from.isValid())
        q.bind(QStringLiteral(":from"), from);
    if (until.isValid())
        q.bind(QStringLiteral(":until"), until);
    if (openOnly)
        q.bind(QStringLiteral(":no"), false);
    if (after)
        q.bind(QStringLiteral(":afterDay"), after->day)
            .bind(QStringLiteral(":afterDay2"), after->day)
            .bind(QStringLiteral(":afterId"), after->id);
    if (count >= 0)
        q.bind(QStringLiteral(":count"), count);
    q.exec();
    QList<Visit> out;
    while (q.next())
        out.append(visitrows::read(q));
    return out;
}

QString VisitSchedule::title(const ScheduleQuery &query, const QString &caption)
{
    if (query.list == ScheduleList::DueBy)
        return caption + u' ' + core::dateText(query.day);
    QString text = caption;
    if (query.from.isValid())
        text += QStringLiteral(" от ") + core::dateText(query.from);
    if (query.until.isValid())
        text += QStringLiteral(" до ") + core::dateText(query.until);
    if (!query.from.isValid() && !query.until.isValid())
        text = text.remove(QStringLiteral("за период")).trimmed();
    return text;
}

QString VisitSchedule::kindOf(const Visit &visit)
{
    if (visit.contract != 0)
        return QStringLiteral("Абонаментен договор");
    if (!visit.order.isEmpty())
        return QStringLiteral("Поръчка");
    return {};
}

std::optional<Visit> VisitSchedule::visit(qint64 visitId)
{
    Query q(m_db, visitrows::select() + QStringLiteral("where v.id = :id"));
    q.bind(QStringLiteral(":id"), visitId).exec();
    if (!q.next())
        return std::nullopt;
    return visitrows::read(q);
}

core::Result<WorkCard> VisitSchedule::workCard(qint64 visitId)
{
    const auto v = visit(visitId);
    if (!v)
        return WorkCard{};
    if (v->done)
        return message(QStringLiteral("Не може да издавате работна карта за вече отчетена поръчка!"));
    if (v->contract != 0)
        return message(QStringLiteral("Програмата не предвижда издаване на документ\nза посещение по абонаментни договори"));
    if (const auto order = orderOf(*v))
        return WorkCard{PrintOrderCard{*order}};
    if (v->order.isEmpty() && v->notes == AirConditioners::kindText(ClimaKind::Maintenance)) {
        auto form = m_conditioners.maintenanceForm(visitId);
        if (!form)
            return form.error();
        return WorkCard{MakeMaintenanceOrder{*form}};
    }
    return WorkCard{};
}

core::Result<VisitReport> VisitSchedule::report(qint64 visitId)
{
    const auto v = visit(visitId);
    if (!v || v->done)
        return reportedAlready();
    if (v->contract != 0) {
        if (v->day > m_clock.today().addDays(7))
            return message(QStringLiteral("Не можете да отчетете посещение, което е за\n"
                                          "толкова отдалечена дата от днешната!"));
        return VisitReport{RecordVisit{visitId}};
    }
    const auto order = orderOf(*v);
    if (!order)
        return message(QStringLiteral("Не можете да направите отчет на заявка, за която няма пусната поръчка!"));
    if (!m_session.allows(staff::Right::ReportOrder))
        return notAllowed();
    return VisitReport{ReportOrder{*order}};
}

core::Result<Visit> VisitSchedule::newOrderFor(qint64 visitId)
{
    if (!m_session.allows(staff::Right::NewOrders))
        return notAllowed();
    const auto v = visit(visitId);
    if (!v || v->done)
        return reportedAlready();
    if (!v->order.isEmpty())
        return message(QStringLiteral("Заявката за посещение вече има поръчка!"));
    return *v;
}

QString VisitSchedule::removeKey()
{
    return QStringLiteral("schedule.remove");
}

core::Result<void> VisitSchedule::remove(qint64 visitId, const core::Answers &answers)
{
    const auto v = visit(visitId);
    if (!v)
        return {};
    const auto done = message(QStringLiteral("Не може да анулирате заявка, която вече е отчетена!"));
    if (v->done)
        return done;
    if (!answers.contains(removeKey()))
        return core::DomainError{QStringLiteral("Това действие няма да изтрие поръчката, а само заявката за посещение!\n"
                                                "Желаете ли изтриете заявката от списъка за посещения?"),
                                 QStringLiteral("Изтриване"), QString(), core::PromptIcon::Question, removeKey()};
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        Query gone(m_db, QStringLiteral("delete from HomeVisit where id = :id and visited = :no"));
        gone.bind(QStringLiteral(":id"), visitId).bind(QStringLiteral(":no"), false).exec();
        if (gone.rowsAffected() != 1)
            return done; // recorded (or deleted) at another workstation meanwhile
        t.commit();
        return {};
    });
}

} // namespace desk
