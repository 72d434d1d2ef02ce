/*
 * Keeps the catalogue of quick services and records their sale. save and remove edit the catalogue
 * under the catalogue right, pick and total prepare a sale's lines, record posts the sale, and
 * done pages the log of sold services by day and id. Writes run in retried transactions. Questions
 * come back as DomainErrors keyed by removeKey or zeroTotalKey, and they pass once the caller
 * repeats the call with that key in the answers.
 */
#include "desk/QuickServices.h"

#include "core/Clock.h"
#include "staff/Earnings.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace desk {

namespace {

const QString kMessage = QStringLiteral("Съобщение");

core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, kMessage, field, core::PromptIcon::Warning};
}

core::DomainError notAllowed()
{
    return warning(QStringLiteral("Нямате право на това действие!"));
}

// Only the field gets the focus.
core::DomainError focusOn(const QString &field)
{
    return core::DomainError{QString(), kMessage, field};
}

// The same refusal covers both a blank name and a duplicate one.
core::DomainError badName()
{
    return core::DomainError{QStringLiteral("Не сте въвели име на услугата или така услуга вече е въведена!"),
                             QStringLiteral("Грешка"), QStringLiteral("name"), core::PromptIcon::Warning};
}

} // namespace

QuickServices::QuickServices(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

QList<QuickService> QuickServices::catalogue()
{
    store::Query q(m_db, QStringLiteral("select id, Service, pr1, pr2 from short_service order by id"));
    q.exec();
    QList<QuickService> out;
    while (q.next())
        out.append({q.integer(0), q.text(1), q.money(2), q.money(3)});
    return out;
}

bool QuickServices::mayEdit() const
{
    return m_session.allows(staff::Right::EditCatalogues);
}

// The client price must be above zero, while the technician's share may be zero. A name of spaces
// only counts as blank.
core::Result<void> QuickServices::check(const QuickService &service)
{
    if (service.clientPrice <= core::Money())
        return warning(QStringLiteral("Цената към клиент трябва да е положително число!"), QStringLiteral("clientPrice"));
    if (service.technicianShare.isNegative())
        return warning(QStringLiteral("Цената към техник не може да е отрицателно число!"),
                       QStringLiteral("technicianShare"));
    if (service.name.trimmed().isEmpty())
        return badName();
    return {};
}

// An id of zero inserts a new service, and any other id updates that row. The result is the id of
// the stored service.
core::Result<qint64> QuickServices::save(const QuickService &service)
{
    if (!mayEdit())
        return notAllowed();
    if (auto checked = check(service); !checked)
        return checked.error();
    const QString name = service.name.trimmed();
    try {
        return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
            store::Transaction t(m_db);
            // Checked here as well as by the index, so that the message comes before a
            // failed write on either engine.
            store::Query same(m_db, QStringLiteral("select id from short_service where ")
                                        + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Service"),
                                                                            QStringLiteral(":name"))
                                        + QStringLiteral(" and id <> :id"));
            // The service's own id is excluded, so saving an unchanged name is not reported as a
            // duplicate.
            same.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":id"), service.id).exec();
            if (same.next())
                return badName();
            qint64 id = service.id;
            if (id) {
                store::Query(m_db, QStringLiteral("update short_service set Service = :name, pr1 = :pr1, pr2 = :pr2 "
                                                  "where id = :id"))
                    .bind(QStringLiteral(":name"), name)
                    .bind(QStringLiteral(":pr1"), service.clientPrice)
                    .bind(QStringLiteral(":pr2"), service.technicianShare)
                    .bind(QStringLiteral(":id"), id)
                    .exec();
            } else {
                store::Query insert(m_db, QStringLiteral("insert into short_service (Service, pr1, pr2) "
                                                         "values (:name, :pr1, :pr2) returning id"));
                insert.bind(QStringLiteral(":name"), name)
                    .bind(QStringLiteral(":pr1"), service.clientPrice)
                    .bind(QStringLiteral(":pr2"), service.technicianShare)
                    .exec();
                // Moves onto the single row the returning clause gives back, to read the new id.
                insert.next();
                id = insert.integer(0);
            }
            t.commit();
            return id;
        });
    } catch (const store::DbError &failure) {
        // The catch sits outside the retry, so a unique violation from any attempt becomes the
        // name refusal, and any other database error is rethrown.
        if (failure.isUniqueViolation())
            return badName(); // another workstation stored the name meanwhile
        throw;
    }
}

QString QuickServices::removeKey()
{
    return QStringLiteral("quickServices.remove");
}

// An empty selection succeeds without asking. The question comes before any delete, and ids that
// no longer exist are deleted with no complaint.
core::Result<void> QuickServices::remove(const QList<qint64> &ids, const core::Answers &answers)
{
    if (!mayEdit())
        return notAllowed();
    if (ids.isEmpty())
        return {};
    if (!answers.contains(removeKey()))
        return core::DomainError{QStringLiteral("Ще изтриете всички селектирани редове, \nжелаете ли да продължите?"),
                                 QStringLiteral("Изтриване"), QString(), core::PromptIcon::Question, removeKey(),
                                 core::DefaultAnswer::No};
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        for (const qint64 id : ids)
            store::Query(m_db, QStringLiteral("delete from short_service where id = :id"))
                .bind(QStringLiteral(":id"), id)
                .exec();
        t.commit();
        return {};
    });
}

core::Result<QList<QuickLine>> QuickServices::pick(qint64 technician, const QString &technicianName,
                                                   const QList<QuickService> &services)
{
    // Only a technician id above zero is accepted. An empty service list gives no lines without a
    // refusal, and record refuses that later.
    if (technician <= 0)
        return warning(QStringLiteral("Не сте избрали техник!"), QStringLiteral("technician"));
    QList<QuickLine> lines;
    for (const QuickService &s : services)
        lines.append({technician, technicianName, s.name, s.clientPrice, s.technicianShare});
    return lines;
}

// Adds only client prices, and an empty list gives a default Money.
core::Money QuickServices::total(const QList<QuickLine> &lines)
{
    core::Money sum;
    for (const QuickLine &line : lines)
        sum += line.clientPrice;
    return sum;
}

QString QuickServices::zeroTotalKey()
{
    return QStringLiteral("quickServices.zeroTotal");
}

// The total is the one typed on the sale, not recomputed from the lines. A missing or negative
// total only focuses the field, and a zero total asks with Yes as the default.
core::Result<void> QuickServices::record(const QuickSale &sale, const core::Answers &answers)
{
    if (!m_session.allows(staff::Right::NewOrders))
        return notAllowed();
    if (sale.lines.isEmpty())
        return focusOn(QStringLiteral("lines"));
    const QString totalField = QStringLiteral("total");
    if (!sale.total || sale.total->isNegative())
        return focusOn(totalField);
    const core::Money total = *sale.total;
    if (total.isZero() && !answers.contains(zeroTotalKey()))
        return core::DomainError{QStringLiteral("Oбщата сума е нулева, желаете ли да продължите?"), kMessage, totalField,
                                 core::PromptIcon::Question, zeroTotalKey(), core::DefaultAnswer::Yes};
    const QDateTime now = m_clock.now();
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // Cash and income are posted only for a total above zero, yet every line is still logged
        // and may still earn its share.
        if (total > core::Money()) {
            store::postCashEntry(m_db, {.day = now.date(),
                                        .time = now.time(),
                                        .amount = total,
                                        .currency = store::Currency::Leva,
                                        .ground = QStringLiteral("от извършени услуги"),
                                        .clerkId = m_session.clerkId});
            store::postTypedIncome(m_db, {.day = now.date(),
                                          .typeName = store::kServicesIncome,
                                          .amount = total,
                                          .ground = QString()});
        }
        // Created inside the lambda, so each retry starts with fresh postings.
        staff::Earnings earnings(m_db, m_clock);
        for (const QuickLine &line : sale.lines) {
            if (line.technicianShare > core::Money())
                earnings.post({.origin = staff::EarningOrigin::QuickService,
                               .clerkId = line.technician,
                               .amount = line.technicianShare});
            store::Query(m_db, QStringLiteral("insert into spr_shorts (Service, idClerk, servDate) "
                                              "values (:service, :clerk, :day)"))
                .bind(QStringLiteral(":service"), line.service)
                .bind(QStringLiteral(":clerk"), line.technician)
                .bind(QStringLiteral(":day"), now.date())
                .exec();
        }
        t.commit();
        return {};
    });
}

// Keyset paging on day then id. After a last row of 5 March with id 40, the next page holds later
// days, or 5 March with ids above 40.
QList<QuickServiceDone> QuickServices::done(const QDate &from, const QDate &until, const QuickServiceDone *after,
                                            int count)
{
    QStringList conditions;
    if (from.isValid())
        conditions << QStringLiteral("s.servDate >= :from");
    if (until.isValid())
        conditions << QStringLiteral("s.servDate <= :until");
    // The day appears twice in the condition and is bound under two names, one for each place.
    if (after)
        conditions << QStringLiteral("(s.servDate > :afterDay or (s.servDate = :afterDay2 and s.id > :afterId))");
    // The left join keeps a log row whose clerk is missing, and its technician name then reads
    // empty.
    QString sql = QStringLiteral("select s.id, s.Service, s.servDate, c.Name from spr_shorts s "
                                 "left join clerks c on c.id = s.idClerk");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by s.servDate, s.id limit :count");
    store::Query q(m_db, sql);
    if (from.isValid())
        q.bind(QStringLiteral(":from"), from);
    if (until.isValid())
        q.bind(QStringLiteral(":until"), until);
    if (after)
        q.bind(QStringLiteral(":afterDay"), after->day)
            .bind(QStringLiteral(":afterDay2"), after->day)
            .bind(QStringLiteral(":afterId"), after->id);
    q.bind(QStringLiteral(":count"), count).exec();
    QList<QuickServiceDone> out;
    while (q.next())
        out.append({q.integer(0), q.text(1), q.date(2), q.text(3)});
    return out;
}

} // namespace desk
