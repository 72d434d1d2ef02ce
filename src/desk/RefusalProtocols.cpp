#include "desk/RefusalProtocols.h"

#include "company/CompanyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "orders/OrderRow.h"
#include "orders/OrderState.h"
#include "orders/WarrantyType.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <QStringList>

namespace desk {

namespace {

const QString kMessage = QStringLiteral("Съобщение");

core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, kMessage, field, core::PromptIcon::Warning};
}

core::DomainError notRefused()
{
    return warning(QStringLiteral("Няма поръчка с отказанa гаранция с такъв номер!"), QStringLiteral("order"));
}

core::DomainError protocolled()
{
    return warning(QStringLiteral("Вече има издаден протокол за този номер на поръчка!"), QStringLiteral("order"));
}

// The column a text criterion looks in.
QString columnOf(RefusalCriterion criterion)
{
    switch (criterion) {
    case RefusalCriterion::Client: return QStringLiteral("p.clientNames");
    case RefusalCriterion::Serial: return QStringLiteral("p.Serial");
    case RefusalCriterion::Model: return QStringLiteral("p.Model");
    case RefusalCriterion::Make: return QStringLiteral("p.Marka");
    case RefusalCriterion::All:
    case RefusalCriterion::Number: break;
    }
    return {};
}

// The printed protocol's kind of warranty: the guarantor's names him, even when he is unknown.
QString warrantyText(const std::optional<orders::WarrantyType> &type, const QString &guarantor)
{
    if (!type)
        return {};
    if (*type == orders::WarrantyType::Guarantor)
        return QStringLiteral("Гаранция към ") + guarantor;
    return *type == orders::WarrantyType::Own ? QStringLiteral("Собствена гаранция")
                                              : QStringLiteral("Негаранционен ремонт");
}

// The order columns the register reads beyond an order row's.
const QString kExtraColumns = QStringLiteral("p.NoProt, p.TypeWarr");

} // namespace

RefusalProtocols::RefusalProtocols(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

QString RefusalProtocols::caption(RefusalCriterion criterion)
{
    switch (criterion) {
    case RefusalCriterion::All: return QStringLiteral("Всички отказани гаранции");
    case RefusalCriterion::Number: return QStringLiteral("Поръчка №");
    case RefusalCriterion::Client: return QStringLiteral("Клиент");
    case RefusalCriterion::Serial: return QStringLiteral("Сериен №");
    case RefusalCriterion::Model: return QStringLiteral("Модел");
    case RefusalCriterion::Make: break;
    }
    return QStringLiteral("Марка");
}

bool RefusalProtocols::allowed() const
{
    return m_session.allows(staff::Right::ReportOrder);
}

core::Result<RefusalList> RefusalProtocols::search(const RefusalRequest &request)
{
    const QString text = request.text.trimmed();
    const RefusalCriterion criterion = request.criterion;
    if (criterion != RefusalCriterion::All && text.isEmpty())
        return core::DomainError{{}, kMessage, QStringLiteral("search")};

    // Every order once, however many protocols it has.
    QStringList conditions{QStringLiteral("p.idPor in (select idPor from reject_war)")};
    QString heading = caption(criterion);
    const bool period = request.period && criterion != RefusalCriterion::Number;
    QDate from = period ? request.from : QDate();
    QDate until = period ? request.until : QDate();
    // Over all orders a period always ends, today when no end is given.
    if (period && criterion == RefusalCriterion::All && !until.isValid())
        until = m_clock.today();
    qint64 number = -1;
    if (criterion == RefusalCriterion::Number) {
        bool isNumber = false;
        const qint64 typed = text.toLongLong(&isNumber);
        if (isNumber && typed > 0)
            number = typed;
        conditions << QStringLiteral("p.idPor = :number");
        heading += QStringLiteral(" e ") + text;
    } else if (criterion != RefusalCriterion::All) {
        conditions << store::textmatch::likeCondition(m_db.engine(), columnOf(criterion), QStringLiteral(":text"));
        heading += QStringLiteral(" съдържа \"") + text + u'"';
    }
    if (from.isValid())
        conditions << QStringLiteral("p.readyDate >= :from");
    if (until.isValid())
        conditions << QStringLiteral("p.readyDate <= :until");
    if (period) {
        heading += QStringLiteral(" за периода ");
        if (from.isValid())
            heading += QStringLiteral(" oт ") + core::dateText(from);
        if (until.isValid())
            heading += QStringLiteral(" до ") + core::dateText(until);
    }

    store::Query q(m_db, orders::selectOrderRows(kExtraColumns) + QStringLiteral(" where ")
                             + conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by p.idPor"));
    if (criterion == RefusalCriterion::Number)
        q.bind(QStringLiteral(":number"), number);
    else if (criterion != RefusalCriterion::All)
        q.bind(QStringLiteral(":text"), store::textmatch::containsPattern(text));
    if (from.isValid())
        q.bind(QStringLiteral(":from"), from);
    if (until.isValid())
        q.bind(QStringLiteral(":until"), until);
    q.exec();

    RefusalList list{{}, heading};
    while (q.next()) {
        const orders::OrderRow o = orders::orderRow(q);
        RefusalRow r;
        r.order = o.number;
        r.received = o.received;
        r.article = o.article;
        r.brand = o.brand;
        r.model = o.model;
        r.serial = o.serial;
        r.technician = o.technician;
        r.ready = o.ready;
        r.client = o.clientName;
        r.address = o.clientAddress;
        r.phones = o.clientPhones;
        r.fiscal = o.fiscal;
        const int extra = orders::kOrderRowColumns;
        if (!q.isNull(extra + 1))
            if (const auto type = orders::warrantyTypeFromCode(q.integer(extra + 1)))
                r.warranty = orders::warrantyListText(*type);
        r.guarantor = o.guarantor;
        if (o.state)
            r.state = orders::code(*o.state);
        if (!q.isNull(extra))
            r.protocolNumber = q.integer(extra);
        list.rows.append(r);
    }
    return list;
}

QString RefusalProtocols::reasons(qint64 order)
{
    // The first written, should an order have several.
    store::Query q(m_db, QStringLiteral("select Reasons from reject_war where idPor = :n order by id"));
    q.bind(QStringLiteral(":n"), order).exec();
    if (!q.next() || q.isNull(0))
        return {};
    // Kept with Windows line breaks, each line ended by one.
    return q.text(0).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

core::Result<void> RefusalProtocols::check(qint64 order)
{
    store::Query refused(m_db, QStringLiteral("select count(*) from porychka where idPor = :n and porState = :state"));
    refused.bind(QStringLiteral(":n"), order).bind(QStringLiteral(":state"), orders::code(orders::OrderState::WarrantyRefused));
    if (!refused.exec().next() || refused.integer(0) == 0)
        return notRefused();
    store::Query written(m_db, QStringLiteral("select count(*) from reject_war where idPor = :n"));
    written.bind(QStringLiteral(":n"), order);
    if (written.exec().next() && written.integer(0) > 0)
        return protocolled();
    return {};
}

core::Result<void> RefusalProtocols::add(qint64 order, const QString &reasons)
{
    if (!allowed())
        return warning(QStringLiteral("Нямате право на това действие!"));
    const QString typed = QString(reasons).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    if (typed.isEmpty())
        return warning(QStringLiteral("Не сте въвели причините за отказа!"), QStringLiteral("reasons"));
    // As the older releases kept them: every line ended by a Windows line break.
    const QString stored = QString(typed).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // Holds the order until the end of the event, so that a second workstation adding
        // a protocol for it waits and then finds this one.
        store::Query held(m_db, QStringLiteral("update porychka set porState = porState where idPor = :n and porState = :state"));
        held.bind(QStringLiteral(":n"), order).bind(QStringLiteral(":state"), orders::code(orders::OrderState::WarrantyRefused));
        if (held.exec().rowsAffected() != 1)
            return notRefused();
        if (const auto checked = check(order); !checked)
            return checked.error();
        store::Query(m_db, QStringLiteral("insert into reject_war (idPor, Reasons) values (:n, :reasons)"))
            .bind(QStringLiteral(":n"), order)
            .bind(QStringLiteral(":reasons"), stored)
            .exec();
        t.commit();
        return {};
    });
}

std::optional<printing::TemplateJob> RefusalProtocols::protocol(qint64 order, const QString &reasons)
{
    store::Query q(m_db, orders::selectOrderRows(kExtraColumns) + QStringLiteral(" where p.idPor = :n"));
    q.bind(QStringLiteral(":n"), order).exec();
    if (!q.next())
        return std::nullopt;
    const orders::OrderRow o = orders::orderRow(q);
    const int extra = orders::kOrderRowColumns;
    const std::optional<orders::WarrantyType> type =
        q.isNull(extra + 1) ? std::nullopt : orders::warrantyTypeFromCode(q.integer(extra + 1));
    const auto company = company::CompanyInfo(m_db).load().value_or(company::CompanyData{});
    return printing::TemplateJob{
        .fileName = templateName(),
        .placeholders = {
            {QStringLiteral("%servicename%"), company.serviceName},
            {QStringLiteral("%serviceaddress%"), company.serviceAddress},
            {QStringLiteral("%servicephone%"), company.servicePhones},
            {QStringLiteral("%nomer%"), QString::number(o.number)},
            {QStringLiteral("%ured%"), o.device()},
            {QStringLiteral("%serial%"), o.serial},
            {QStringLiteral("%fiscal%"), QString()},
            {QStringLiteral("%nomer_prot%"), q.isNull(extra) ? QString() : QString::number(q.integer(extra))},
            {QStringLiteral("%clientname%"), o.clientName},
            {QStringLiteral("%clientaddress%"), o.clientAddress},
            {QStringLiteral("%clientphone%"), o.clientPhones},
            {QStringLiteral("%date%"), o.received.isValid() ? core::dateText(o.received) : QString()},
            {QStringLiteral("%warranty%"), warrantyText(type, o.guarantor)},
            {QStringLiteral("%clerk%"), o.technician},
            {QStringLiteral("%reason%"), reasons},
        },
        .missing = [](const QString &) {
            return warning(QStringLiteral("Не е намерен файлът за печат на протоколи за отказаи гаранции!"));
        },
        .title = QStringLiteral("Протокол за отказ от гаранция № ") + QString::number(o.number),
    };
}

} // namespace desk
