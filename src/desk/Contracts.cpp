/*
 * Keeps maintenance contracts in the contracts table, with their planned visits in HomeVisit and
 * their monthly instalments in payDog. create() and change() write the contract and then its plan,
 * using ContractPlan's dates. annul() ends a contract today. visitDone() marks a visit done, and
 * payNext() pays the earliest unpaid instalment and posts it to the books. Each write runs in a
 * store::Transaction inside store::retryOnConflict and checks its state again inside it. A
 * question to the clerk comes back as a DomainError with a key, and the same call made again with
 * that key in the answers goes on.
 */
#include "desk/Contracts.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/ContractPlan.h"
#include "desk/VisitRows.h"
#include "staff/Payroll.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <algorithm>

namespace desk {

namespace {

using store::Query;

const QString kMessage = QStringLiteral("Съобщение");
// The largest 32-bit signed integer. create() refuses any contract number above it.
constexpr qint64 kLargestNumber = 2147483647;

core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, kMessage, field, core::PromptIcon::Warning};
}

core::DomainError numberTaken()
{
    return warning(QStringLiteral("Toзи номер на договор вече съществува!"), QStringLiteral("number"));
}

core::DomainError changedElsewhere()
{
    return warning(QStringLiteral("Договорът е променен от друго работно място. Заредете го отново."));
}

// Shared by changeForm() and change(). annul() passes kAnnulPaid instead.
const QString kChangePaid =
    QStringLiteral("Не можете да променяте условия по договор, \nпо който има направени бъдещи плащания!");
const QString kAnnulPaid = QStringLiteral("Не можете да анулирате договор, по който\nима направени бъдещи плащания!");

core::DomainError ended()
{
    return warning(QStringLiteral("Договорът е изтекъл!"));
}

const QString kContractColumns = QStringLiteral(
    "select c.id, c.DogNo, c.DateDog, c.idClient, coalesce(f.Name, ''), coalesce(c.OpisUredi, ''), c.FreqVisit, "
    "c.endDate, c.Taksa from contracts c left join firms f on f.ID = c.idClient ");

Contract contractOf(const Query &q)
{
    // FreqVisit 0 reads as weekly and 2 as typed; any other value reads as monthly.
    const qint64 frequency = q.integer(6);
    // Indices follow kContractColumns. A contract whose firm is gone reads with an empty client
    // name, because of the left join and coalesce.
    return {q.integer(0), q.integer(1), q.date(2), q.integer(3), q.text(4), q.text(5),
            frequency == 0 ? VisitFrequency::Weekly : frequency == 2 ? VisitFrequency::Typed : VisitFrequency::Monthly,
            q.date(7), q.money(8)};
}

// The checks of the dialog, in its order; the number only for a new contract.
core::Result<void> checkForm(const ContractForm &form)
{
    // A missing, zero or negative fee is refused first.
    if (!form.fee || *form.fee <= core::Money())
        return warning(QStringLiteral("Tаксата трябва да е положително число!"), QStringLiteral("fee"));
    if (form.frequency == VisitFrequency::Typed && form.dates.isEmpty())
        return warning(QStringLiteral("Въведете дати за посещения при клиента!"), QStringLiteral("dates"));
    if (form.frequency == VisitFrequency::Weekly && form.weekdays.isEmpty())
        return warning(QStringLiteral("Отбележете дни от седмицата за посещения при клиента!"),
                       QStringLiteral("weekdays"));
    // The end compared here is the form's own. create() and change() may push the stored end
    // later, to at least a month after the plan's start.
    for (const QDate &day : form.dates)
        if (form.frequency == VisitFrequency::Typed && day > form.end)
            return warning(QStringLiteral("Въведената дата е след крайния срок на договора!"), QStringLiteral("dates"));
    return {};
}

bool paidAfter(store::Database &db, qint64 number, const QDate &day)
{
    // Only a paid instalment dated strictly after `day` counts. One due on `day` or earlier does
    // not block.
    Query q(db, QStringLiteral("select 1 from payDog where DogNo = :n and data > :day and payed = :yes limit 1"));
    q.bind(QStringLiteral(":n"), number).bind(QStringLiteral(":day"), day).bind(QStringLiteral(":yes"), true).exec();
    return q.next();
}

QList<QDate> daysOf(store::Database &db, const QString &sql, qint64 number)
{
    Query q(db, sql);
    q.bind(QStringLiteral(":n"), number).exec();
    QList<QDate> out;
    while (q.next())
        out.append(q.date(0));
    return out;
}

struct Firm
{
    qint64 id = 0;
    QString name;
    QString address;
};

std::optional<Firm> firmNamed(store::Database &db, const QString &name)
{
    // The name comparison follows textmatch's rule for the database engine. When several firms
    // match, the first row returned is used.
    Query q(db, QStringLiteral("select ID, Name, coalesce(Adres, '') from firms where ")
                    + store::textmatch::equalsCondition(db.engine(), QStringLiteral("Name"), QStringLiteral(":name")));
    q.bind(QStringLiteral(":name"), name).exec();
    if (!q.next())
        return std::nullopt;
    return Firm{q.integer(0), q.text(1), q.text(2)};
}

QString addressOf(store::Database &db, qint64 firmId)
{
    Query q(db, QStringLiteral("select coalesce(Adres, '') from firms where ID = :id"));
    q.bind(QStringLiteral(":id"), firmId).exec();
    // An unknown firm gives an empty address.
    return q.next() ? q.text(0) : QString();
}

// The day of a visit and whether it is done; empty when there is no such visit.
std::optional<std::pair<QDate, bool>> visitState(store::Database &db, qint64 visitId)
{
    Query q(db, QStringLiteral("select DateVisit, visited from HomeVisit where id = :id"));
    q.bind(QStringLiteral(":id"), visitId).exec();
    if (!q.next())
        return std::nullopt;
    return std::pair{q.date(0), q.boolean(1)};
}

// Removes the planned visits and the unpaid instalments of the contract from the day on.
// A visit recorded as done ahead of its day stays: it is a record of work.
void dropPlanFrom(store::Database &db, qint64 number, const QDate &from)
{
    // Only visits not done and instalments not paid go. writePlan() then skips the days of those
    // that stay.
    Query(db, QStringLiteral("delete from HomeVisit where idContract = :n and DateVisit >= :from and visited = :no"))
        .bind(QStringLiteral(":n"), number)
        .bind(QStringLiteral(":from"), from)
        .bind(QStringLiteral(":no"), false)
        .exec();
    Query(db, QStringLiteral("delete from payDog where DogNo = :n and data >= :from and payed = :no"))
        .bind(QStringLiteral(":n"), number)
        .bind(QStringLiteral(":from"), from)
        .bind(QStringLiteral(":no"), false)
        .exec();
}

} // namespace

Contracts::Contracts(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

// With currentOnly set, contracts ending today or later are kept. Either way they are ordered by
// number.
QList<Contract> Contracts::list(bool currentOnly)
{
    Query q(m_db, kContractColumns
                      + (currentOnly ? QStringLiteral("where c.endDate >= :today order by c.DogNo")
                                     : QStringLiteral("order by c.DogNo")));
    if (currentOnly)
        q.bind(QStringLiteral(":today"), m_clock.today());
    q.exec();
    QList<Contract> out;
    while (q.next())
        out.append(contractOf(q));
    return out;
}

std::optional<Contract> Contracts::contract(qint64 number)
{
    Query q(m_db, kContractColumns + QStringLiteral("where c.DogNo = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    return contractOf(q);
}

const QString &visitrows::select()
{
    // The column order must match the indices in visitrows::read().
    static const QString sql = QStringLiteral(
        "select v.id, v.DateVisit, coalesce(v.Notes, ''), coalesce(v.ClientName, ''), coalesce(v.ClientAdres, ''), "
        "v.idContract, v.visited, coalesce(v.idClerk, 0), coalesce(k.Name, ''), coalesce(v.field1, ''), "
        "coalesce(v.field2, '') from HomeVisit v left join clerks k on k.id = v.idClerk ");
    return sql;
}

Visit visitrows::read(const store::Query &q)
{
    // A visit without a clerk reads clerk id 0 and an empty clerk name, through the coalesce calls
    // in select().
    return {q.integer(0), q.date(1), q.text(2), q.text(3), q.text(4), q.integer(5), q.boolean(6), q.integer(7),
            q.text(8), q.text(9), q.text(10)};
}

QList<Visit> Contracts::visits(qint64 number)
{
    // Visits on the same day come in id order.
    Query q(m_db, visitrows::select() + QStringLiteral("where v.idContract = :n order by v.DateVisit, v.id"));
    q.bind(QStringLiteral(":n"), number).exec();
    QList<Visit> out;
    while (q.next())
        out.append(visitrows::read(q));
    return out;
}

QList<Instalment> Contracts::instalments(qint64 number)
{
    Query q(m_db, QStringLiteral("select id, data, suma, payed from payDog where DogNo = :n order by data, id"));
    q.bind(QStringLiteral(":n"), number).exec();
    QList<Instalment> out;
    while (q.next())
        out.append({q.integer(0), q.date(1), q.money(2), q.boolean(3)});
    return out;
}

QStringList Contracts::firms()
{
    Query q(m_db, QStringLiteral("select Name from firms where Name is not null order by Name"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

QList<Person> Contracts::activeClerks()
{
    Query q(m_db, QStringLiteral("select id, Name from clerks where Active = :yes order by Name"));
    q.bind(QStringLiteral(":yes"), true).exec();
    QList<Person> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

QDate Contracts::earliestEnd(const QDate &begin) const
{
    // A contract begun in the past is counted from today. For one starting after today, the
    // earliest end is one month after its first day.
    return contractplan::start(begin, m_clock.today()).addMonths(1);
}

core::Result<void> Contracts::checkTypedDate(const QDate &day, const QDate &end) const
{
    if (day > end)
        return warning(QStringLiteral("Въведената дата е след крайния срок на договора!"), QStringLiteral("dates"));
    return {};
}

// Runs inside the caller's transaction and writes nothing of the contract row itself.
void Contracts::writePlan(const Contract &c, const ContractForm &form, const QString &address)
{
    // Weekly and monthly visits and the instalments start here, never before today. Typed dates
    // are taken as entered.
    const QDate from = contractplan::start(c.signedOn, m_clock.today());
    QList<QDate> days;
    switch (form.frequency) {
    case VisitFrequency::Weekly: days = contractplan::weekly(from, c.end, form.weekdays); break;
    case VisitFrequency::Monthly:
        // A second day not after the first is dropped: days 15 and 10 plan only the 15th.
        days = contractplan::monthly(from, c.end, form.firstDay, form.secondDay > form.firstDay ? form.secondDay : 0);
        break;
    case VisitFrequency::Typed:
        days = form.dates;
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        break;
    }
    // What stays of the plan (done visits, paid instalments) keeps its day.
    const QList<QDate> kept = daysOf(m_db, QStringLiteral("select DateVisit from HomeVisit where idContract = :n"), c.number);
    for (const QDate &day : days) {
        if (kept.contains(day))
            continue;
        Query(m_db, QStringLiteral("insert into HomeVisit (DateVisit, ClientName, ClientAdres, idContract, visited) "
                                   "values (:day, :name, :address, :n, :no)"))
            .bind(QStringLiteral(":day"), day)
            .bind(QStringLiteral(":name"), c.client)
            .bind(QStringLiteral(":address"), address)
            .bind(QStringLiteral(":n"), c.number)
            .bind(QStringLiteral(":no"), false)
            .exec();
    }
    // Likewise, the day of each instalment still present, paid or not, is not planned again. Each
    // new instalment is for the contract's fee.
    const QList<QDate> paid = daysOf(m_db, QStringLiteral("select data from payDog where DogNo = :n"), c.number);
    for (const QDate &day : contractplan::payments(from, c.end, form.payDay)) {
        if (paid.contains(day))
            continue;
        Query(m_db, QStringLiteral("insert into payDog (DogNo, data, suma, payed) values (:n, :day, :fee, :no)"))
            .bind(QStringLiteral(":n"), c.number)
            .bind(QStringLiteral(":day"), day)
            .bind(QStringLiteral(":fee"), c.fee)
            .bind(QStringLiteral(":no"), false)
            .exec();
    }
}

core::Result<qint64> Contracts::create(const ContractForm &form)
{
    // Only plain digits from 1 to kLargestNumber are accepted, so "+5" or "5.0" are refused even
    // where toLongLong() could read them.
    const QString digits = form.number.trimmed();
    if (digits.isEmpty())
        return warning(QStringLiteral("Въведете номер на договора!"), QStringLiteral("number"));
    bool readable = false;
    const qint64 number = digits.toLongLong(&readable);
    if (!readable || number < 1 || number > kLargestNumber
        || !std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); }))
        return warning(QStringLiteral("Въведете номер на договора!"), QStringLiteral("number"));
    // This lookup runs outside the transaction. A number stored by another workstation after it is
    // caught by the unique violation below.
    if (contract(number))
        return numberTaken();
    if (auto checked = checkForm(form); !checked)
        return checked.error();
    try {
        return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
            store::Transaction t(m_db);
            // The firm is looked up inside the transaction. An unknown name refuses the contract
            // before anything is written.
            const auto firm = firmNamed(m_db, form.client.trimmed());
            if (!firm)
                return warning(QStringLiteral("Изберете фирма от списъка!"), QStringLiteral("client"));
            Contract c;
            c.number = number;
            c.signedOn = form.begin;
            c.clientId = firm->id;
            c.client = firm->name;
            c.devices = form.devices;
            c.frequency = form.frequency;
            // The end becomes at least earliestEnd(), e.g. one month after today for a contract
            // begun earlier.
            c.end = std::max(form.end, earliestEnd(form.begin));
            c.fee = *form.fee;
            Query(m_db, QStringLiteral("insert into contracts (DogNo, DateDog, idClient, OpisUredi, FreqVisit, endDate, "
                                       "Taksa) values (:n, :begin, :client, :devices, :frequency, :end, :fee)"))
                .bind(QStringLiteral(":n"), c.number)
                .bind(QStringLiteral(":begin"), c.signedOn)
                .bind(QStringLiteral(":client"), c.clientId)
                .bind(QStringLiteral(":devices"), c.devices)
                .bind(QStringLiteral(":frequency"), qint64(c.frequency))
                .bind(QStringLiteral(":end"), c.end)
                .bind(QStringLiteral(":fee"), c.fee)
                .exec();
            writePlan(c, form, firm->address);
            t.commit();
            return number;
        });
    } catch (const store::DbError &failure) {
        if (failure.isUniqueViolation())
            return numberTaken(); // another workstation stored the number meanwhile
        // Errors other than a unique violation propagate to the caller.
        throw;
    }
}

core::Result<Contract> Contracts::alterable(qint64 number, const QString &paidText)
{
    const auto c = contract(number);
    if (!c)
        return changedElsewhere();
    // A contract ending today or earlier can no longer be changed or annulled.
    if (!(c->end > m_clock.today()))
        return ended();
    // An instalment already paid for a day after today blocks the change, so the paid future stays
    // consistent.
    if (paidAfter(m_db, number, m_clock.today()))
        return warning(paidText);
    return *c;
}

core::Result<ContractForm> Contracts::changeForm(qint64 number)
{
    const auto c = alterable(number, kChangePaid);
    if (!c)
        return c.error();
    const QDate today = m_clock.today();
    ContractForm form;
    form.number = QString::number(c->number);
    form.client = c->client;
    form.devices = c->devices;
    form.frequency = c->frequency;
    form.begin = c->signedOn;
    form.end = c->end;
    form.fee = c->fee;
    // The stored contract keeps only the frequency, so the form's days are rebuilt from the visits
    // dated today or later.
    QList<QDate> coming;
    for (const Visit &v : visits(number))
        if (v.day >= today)
            coming.append(v.day);
    switch (c->frequency) {
    case VisitFrequency::Weekly:
        // Weekdays come from the first five coming visits only, deduplicated and sorted.
        for (const QDate &day : coming.mid(0, 5))
            if (!form.weekdays.contains(day.dayOfWeek()))
                form.weekdays.append(day.dayOfWeek());
        std::sort(form.weekdays.begin(), form.weekdays.end());
        break;
    case VisitFrequency::Monthly:
        if (!coming.isEmpty()) {
            // The days of the first two coming visits give the pair: the 5th and the 20th give 5
            // and 20. A single visit, or two on the same day of the month, give 0 as the second
            // day. A visit moved off a weekend shows its moved day.
            const int a = coming.at(0).day();
            const int b = coming.size() > 1 ? coming.at(1).day() : a;
            form.firstDay = std::min(a, b);
            form.secondDay = a == b ? 0 : std::max(a, b);
        }
        break;
    case VisitFrequency::Typed: form.dates = coming; break;
    }
    // The pay day comes from the first unpaid instalment dated today or later. With none, it stays
    // at the form's default.
    for (const Instalment &i : instalments(number))
        if (!i.paid && i.day >= today) {
            form.payDay = i.day.day();
            break;
        }
    return form;
}

core::Result<void> Contracts::change(qint64 number, const ContractForm &form)
{
    // Number and client come from the stored contract, so only the form's other fields are checked
    // and written.
    if (auto checked = checkForm(form); !checked)
        return checked.error();
    const QDate today = m_clock.today();
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // Checked again inside the transaction, so a contract ended or paid ahead meanwhile is
        // refused.
        auto c = alterable(number, kChangePaid);
        if (!c)
            return c.error();
        Contract changed = *c;
        changed.devices = form.devices;
        changed.frequency = form.frequency;
        // The end is extended from the contract's signing day. earliestEnd() counts from today
        // when that day is past.
        changed.end = std::max(form.end, earliestEnd(changed.signedOn));
        changed.fee = *form.fee;
        Query(m_db, QStringLiteral("update contracts set OpisUredi = :devices, FreqVisit = :frequency, endDate = :end, "
                                   "Taksa = :fee where DogNo = :n"))
            .bind(QStringLiteral(":devices"), changed.devices)
            .bind(QStringLiteral(":frequency"), qint64(changed.frequency))
            .bind(QStringLiteral(":end"), changed.end)
            .bind(QStringLiteral(":fee"), changed.fee)
            .bind(QStringLiteral(":n"), number)
            .exec();
        // The remaining plan is cleared from today on and then rebuilt. Done visits and paid
        // instalments stay, and their days are skipped when the plan is written again.
        dropPlanFrom(m_db, number, today);
        writePlan(changed, form, addressOf(m_db, changed.clientId));
        t.commit();
        return {};
    });
}

QString Contracts::annulKey()
{
    return QStringLiteral("contracts.annul");
}

core::Result<void> Contracts::annul(qint64 number, const core::Answers &answers)
{
    // Checked before asking, so the question is not shown for a contract that cannot be annulled.
    // It is checked again inside the transaction.
    if (const auto c = alterable(number, kAnnulPaid); !c)
        return c.error();
    const QDate today = m_clock.today();
    // The question defaults to No. Without the key in the answers, nothing changes.
    if (!answers.contains(annulKey()))
        return core::DomainError{QStringLiteral("При анулиране на договора ще бъдат изтрити\n"
                                                "всички дати за посещения след днешна дата и\n"
                                                "и всички бъдещи плащания по този договор\n\n"
                                                "Желаете ли да анулирате този договор?"),
                                 QStringLiteral("Анулиране"), QString(), core::PromptIcon::Question, annulKey(),
                                 core::DefaultAnswer::No};
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        if (const auto c = alterable(number, kAnnulPaid); !c)
            return c.error();
        Query(m_db, QStringLiteral("update contracts set endDate = :today where DogNo = :n"))
            .bind(QStringLiteral(":today"), today)
            .bind(QStringLiteral(":n"), number)
            .exec();
        // Removal starts tomorrow, so today's visit and today's unpaid instalment stay with a
        // contract that now ends today.
        dropPlanFrom(m_db, number, today.addDays(1));
        t.commit();
        return {};
    });
}

core::Result<void> Contracts::visitDone(qint64 visitId, qint64 clerkId, const QString &note)
{
    // A clerk must be chosen before the visit is even read.
    if (clerkId <= 0)
        return warning(QStringLiteral("Изберете служител!"), QStringLiteral("technician"));
    const QDate today = m_clock.today();
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        const auto planned = visitState(m_db, visitId);
        // An unknown visit and one already done give the same message.
        if (!planned || planned->second)
            return warning(QStringLiteral("Тази заявка вече е отчетена"));
        // A day more than seven days ahead is refused. Past days are accepted.
        if (planned->first > today.addDays(7))
            return warning(QStringLiteral("Не можете да отчетете посещение, което е за\n"
                                          "толкова отдалечена дата от днешната!"));
        // The `visited = :no` condition means a visit marked done elsewhere after the read changes
        // no row. The done day is stored as text in field2.
        Query done(m_db, QStringLiteral("update HomeVisit set visited = :yes, Notes = :note, idClerk = :clerk, "
                                        "field2 = :day where id = :id and visited = :no"));
        done.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":note"), note)
            .bind(QStringLiteral(":clerk"), clerkId)
            .bind(QStringLiteral(":day"), core::dateText(today))
            .bind(QStringLiteral(":id"), visitId)
            .bind(QStringLiteral(":no"), false)
            .exec();
        // Any count but 1 means another workstation got there first, and the transaction is not
        // committed.
        if (done.rowsAffected() != 1)
            return warning(QStringLiteral("Тази заявка вече е отчетена"));
        t.commit();
        return {};
    });
}

QString Contracts::payKey(qint64 instalmentId)
{
    return QStringLiteral("contracts.pay.") + QString::number(instalmentId);
}

QString Contracts::period(const QDate &day)
{
    // Gives the month's name in lower case, a space, then the year.
    return staff::monthName(day.month()).toLower() + u' ' + QString::number(day.year());
}

core::Result<std::optional<Instalment>> Contracts::payNext(qint64 number, const core::Answers &answers)
{
    const auto c = contract(number);
    if (!c)
        return changedElsewhere();
    std::optional<Instalment> next;
    // instalments() orders by day then id, so the first unpaid one is the earliest, whether its
    // day is past or future.
    for (const Instalment &i : instalments(number))
        if (!i.paid) {
            next = i;
            break;
        }
    // With nothing left to pay, the call succeeds with an empty optional.
    if (!next)
        return std::optional<Instalment>();
    // The key includes the instalment id, so agreeing to pay one instalment does not confirm
    // another.
    if (!answers.contains(payKey(next->id)))
        return core::DomainError{QStringLiteral("Ще се извърши плащане за ") + core::dateText(next->day)
                                     + QStringLiteral("\nЖелаете ли да продължите?"),
                                 kMessage, QString(), core::PromptIcon::Question, payKey(next->id)};
    // The moment is taken once, before the retried body, so every attempt posts with the same day
    // and time.
    const QDateTime now = m_clock.now();
    const QString dogNo = QString::number(c->number);
    const QString month = period(next->day);
    return store::retryOnConflict(m_db, [&]() -> core::Result<std::optional<Instalment>> {
        store::Transaction t(m_db);
        // The `payed = :no` condition keeps two workstations from paying the same instalment
        // twice.
        Query paid(m_db, QStringLiteral("update payDog set payed = :yes where id = :id and payed = :no"));
        paid.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":id"), next->id)
            .bind(QStringLiteral(":no"), false)
            .exec();
        if (paid.rowsAffected() != 1)
            return changedElsewhere(); // paid (or removed) at another workstation meanwhile
        // The income, cash entry, profit and payNoFact row are written in the same transaction as
        // the paid flag, so they commit together or not at all.
        store::postTypedIncome(m_db, {.day = now.date(),
                                      .typeName = store::kContractsIncome,
                                      .amount = next->amount,
                                      .ground = QStringLiteral("По договор №") + dogNo + QStringLiteral(", ") + c->client
                                          + QStringLiteral(" за ") + month});
        store::postCashEntry(m_db, {.day = now.date(),
                                    .time = now.time(),
                                    .amount = next->amount,
                                    .currency = store::Currency::Leva,
                                    .ground = QStringLiteral("По абонаментен договор №") + dogNo + QStringLiteral(", ")
                                        + c->client,
                                    .clerkId = m_session.clerkId});
        store::accrueProfit(m_db, {.day = now.date(),
                                   .source = store::ProfitSource::Contracts,
                                   .currency = store::Currency::Leva,
                                   .amount = next->amount});
        Query(m_db, QStringLiteral("insert into payNoFact (idClient, data, opis, suma) values (:client, :day, :opis, :sum)"))
            .bind(QStringLiteral(":client"), c->clientId)
            .bind(QStringLiteral(":day"), now.date())
            .bind(QStringLiteral(":opis"), QStringLiteral("Плащане по договор №") + dogNo + QStringLiteral(" - за ") + month)
            .bind(QStringLiteral(":sum"), next->amount)
            .exec();
        t.commit();
        // The instalment is returned as it was read before the transaction, now marked paid.
        Instalment done = *next;
        done.paid = true;
        return std::optional<Instalment>(done);
    });
}

} // namespace desk
