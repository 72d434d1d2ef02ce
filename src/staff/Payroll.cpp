/*
 * Runs the clerks' payroll. It enters advances, deductions and bonuses as earnings rows, shows a
 * month's rows and settlements, and pays a finished month. Entries and payments each run in one
 * transaction handed to store::retryOnConflict and write an activity-log entry; advances and
 * salaries also post a negative cash entry and a salary expense. The clock gives the current
 * period, and the session gives the first month of use, before which months are refused, and the
 * clerk recorded on cash entries. A month is settled once a `zaplati` row exists for the clerk and
 * period.
 */
#include "staff/Payroll.h"

#include "core/Clock.h"
#include "staff/Session.h"
#include "store/Audit.h"
#include "store/DbError.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace staff {

namespace {

using core::DomainError;
using core::Money;

// Key of the payment confirmation in core::Answers: pay returns its question until the caller
// passes an answer under this key.
const QString kPayQuestion = QStringLiteral("pay");

DomainError alreadyPaid()
{
    return {QStringLiteral("За този месец вече е изплатена заплатата на избрания служител"), QStringLiteral("Грешка")};
}

DomainError notice(const QString &text, const QString &field = {})
{
    return {text, QStringLiteral("Съобщение"), field, core::PromptIcon::Warning};
}

// Read by index in the order of monthRows' select list: id, clerk, clerk name, date, order, notes,
// amount, paid.
EarningRow readEarning(const store::Query &q)
{
    return {q.integer(0), q.integer(1), q.text(2), q.date(3),
            q.isNull(4) ? std::nullopt : std::optional<qint64>(q.integer(4)), q.text(5), q.money(6), q.boolean(7)};
}

// Follows kSettlementColumns; year and month are joined into the period.
SettlementRow readSettlement(const store::Query &q)
{
    return {q.integer(0), q.integer(1), q.text(2), q.date(3), {int(q.integer(4)), int(q.integer(5))},
            q.money(6), q.money(7), q.money(8)};
}

// The left join keeps a settlement whose clerk row no longer exists.
const QString kSettlementColumns = QStringLiteral(
    "select z.id, z.idClerk, c.Name, z.data, z.godina, z.mesec, z.minus, z.percent, z.zaplata "
    "from zaplati z left join clerks c on c.id = z.idClerk ");

} // namespace

const QString Payroll::kAllClerks = QStringLiteral("Всички служители");

QString payrollCaption(PayrollMode mode)
{
    // A mode outside the switch gets an empty caption.
    switch (mode) {
    case PayrollMode::Advance: return QStringLiteral("Изплащане на аванси");
    case PayrollMode::Deduction: return QStringLiteral("Въвеждане на удръжки");
    case PayrollMode::Bonus: return QStringLiteral("Въвеждане на надбавки и награди");
    }
    return {};
}

const QStringList &monthNames()
{
    static const QStringList names{
        QStringLiteral("Януари"), QStringLiteral("Февруари"), QStringLiteral("Март"),
        QStringLiteral("Април"), QStringLiteral("Май"), QStringLiteral("Юни"),
        QStringLiteral("Юли"), QStringLiteral("Август"), QStringLiteral("Септември"),
        QStringLiteral("Октомври"), QStringLiteral("Ноември"), QStringLiteral("Декември")};
    return names;
}

QString monthName(int month)
{
    // Months run from 1 to 12; any other value gives an empty name instead of an out-of-range
    // read.
    return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString();
}

Payroll::Payroll(store::Database &db, const core::Clock &clock, const Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
    , m_earnings(db, clock)
{
}

Period Payroll::currentPeriod() const
{
    const QDate today = m_clock.today();
    return {today.year(), today.month()};
}

Period Payroll::firstUse() const
{
    // A limit applies only with a positive year and a month from 1 to 12.
    if (m_session.firstUseYear <= 0 || m_session.firstUseMonth < 1 || m_session.firstUseMonth > 12)
        return {}; // not recorded: no limit
    return {m_session.firstUseYear, m_session.firstUseMonth};
}

QList<ClerkChoice> Payroll::activeClerks(Order order)
{
    // Only working clerks are offered, by number or by name as the caller asks.
    store::Query q(m_db, order == Order::ByNumber
                             ? QStringLiteral("select id, Name from clerks where Active = :active order by id")
                             : QStringLiteral("select id, Name from clerks where Active = :active order by Name, id"));
    q.bind(QStringLiteral(":active"), true).exec();
    QList<ClerkChoice> clerks;
    while (q.next())
        clerks.append({q.integer(0), q.text(1)});
    return clerks;
}

std::optional<ClerkChoice> Payroll::clerk(qint64 id)
{
    // Any clerk is found, working or left.
    store::Query q(m_db, QStringLiteral("select id, Name from clerks where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return ClerkChoice{q.integer(0), q.text(1)};
}

bool Payroll::isSettled(qint64 clerkId, Period period)
{
    store::Query q(m_db, QStringLiteral("select count(*) from zaplati where idClerk = :clerk and godina = :year "
                                        "and mesec = :month"));
    q.bind(QStringLiteral(":clerk"), clerkId)
        .bind(QStringLiteral(":year"), period.year)
        .bind(QStringLiteral(":month"), period.month)
        .exec();
    // Any count above zero means the month is settled.
    return q.next() && q.integer(0) > 0;
}

core::Result<void> Payroll::checkOpen(qint64 clerkId)
{
    // Only the current month is checked, because entries always go into it.
    if (isSettled(clerkId, currentPeriod()))
        return DomainError{alreadyPaid().text + u'\n' + QStringLiteral("Не можете да въвеждате суми!"),
                           QStringLiteral("Грешка")};
    return {};
}

QList<EarningRow> Payroll::monthRows(std::optional<qint64> clerkId, Period period)
{
    const QString columns = QStringLiteral("select p.id, p.idClerk, c.Name, p.data, p.noPor, p.notes, p.suma, p.payed "
                                           "from paymClerks p ");
    std::unique_ptr<store::Query> q;
    if (clerkId) {
        // For one clerk, the left join keeps his rows even when his clerk row is gone; for
        // everyone, the inner join below drops rows without a clerk.
        q = std::make_unique<store::Query>(
            m_db, columns + QStringLiteral("left join clerks c on c.id = p.idClerk where p.idClerk = :clerk "
                                           "and p.godina = :year and p.mesec = :month order by p.id"));
        q->bind(QStringLiteral(":clerk"), *clerkId);
    } else {
        // Clerk by clerk, so that the period index serves every one of them.
        q = std::make_unique<store::Query>(
            m_db, columns + QStringLiteral("join clerks c on c.id = p.idClerk where p.godina = :year "
                                           "and p.mesec = :month order by c.Name, c.id, p.id"));
    }
    q->bind(QStringLiteral(":year"), period.year).bind(QStringLiteral(":month"), period.month).exec();
    QList<EarningRow> rows;
    while (q->next())
        rows.append(readEarning(*q));
    return rows;
}

core::Result<void> Payroll::enter(PayrollMode mode, qint64 clerkId, std::optional<Money> amount, const QString &reason)
{
    // A missing, zero or negative amount is refused on the amount field; the sign is given later
    // by the origin.
    if (!amount || *amount <= Money())
        return DomainError{QStringLiteral("Въведете положително число"), QStringLiteral("Внимание"),
                           QStringLiteral("amount"), core::PromptIcon::Warning};
    const QString typed = reason.trimmed();
    // An advance needs no reason because its note is fixed; deductions and bonuses store the
    // reason as their notes.
    if (mode != PayrollMode::Advance && typed.isEmpty())
        return DomainError{QStringLiteral("Моля въведете основание"), QStringLiteral("Внимание"),
                           QStringLiteral("reason"), core::PromptIcon::Warning};
    // The whole entry, checks included, is one callable, so every check and write belongs to the
    // same attempt and transaction.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction event(m_db);
        const Period period = currentPeriod();
        // Checked again here: another workstation may have paid the month meanwhile.
        if (const auto open = checkOpen(clerkId); !open)
            return open;
        const auto who = clerk(clerkId);
        if (!who)
            return DomainError{QStringLiteral("Служителят не е намерен."), QStringLiteral("Грешка")};
        // The log names the mode and the amount as typed, positive.
        store::recordAudit(m_db, store::AuditEvent::Salary, 0,
                           store::AuditChanges()
                               .added(QStringLiteral("idClerk"), clerkId)
                               .added(mode == PayrollMode::Advance     ? QStringLiteral("advance")
                                      : mode == PayrollMode::Deduction ? QStringLiteral("deduction")
                                                                       : QStringLiteral("bonus"),
                                      *amount));
        switch (mode) {
        case PayrollMode::Advance: {
            // post stores the advance as a negative row; the cash entry below takes the same
            // amount out of the till in leva, and the expense books it under salaries.
            m_earnings.post({EarningOrigin::Advance, clerkId, *amount});
            // The ground reads clerk name, month name and year, for month 3 "Март" followed by the
            // year.
            const QString ground = QStringLiteral("Аванс за ") + who->name + QStringLiteral(" - ")
                + monthName(period.month) + u' ' + QString::number(period.year);
            const QDateTime now = m_clock.now();
            // The clerk at work is recorded as the one who paid out, not the clerk who receives
            // the money.
            store::postCashEntry(m_db, {now.date(), m_clock.timeOfDay(), -*amount, store::Currency::Leva, ground,
                                        m_session.clerkId});
            store::postTypedExpense(m_db, {now.date(), store::kSalariesExpense, *amount, ground});
            break;
        }
        case PayrollMode::Deduction:
            m_earnings.post({EarningOrigin::Deduction, clerkId, *amount, std::nullopt, typed});
            break;
        case PayrollMode::Bonus:
            m_earnings.post({EarningOrigin::Bonus, clerkId, *amount, std::nullopt, typed});
            break;
        }
        event.commit();
        return {};
    });
}

// Shared by salaryMonth and pay, so both refuse months before the first use with the same notice.
std::optional<DomainError> Payroll::refusedBeforeFirstUse(Period period) const
{
    if (period < firstUse())
        return notice(QStringLiteral("Програмата не е била нсталирана за избрания месец"));
    return std::nullopt;
}

core::Result<Period> Payroll::salaryStart()
{
    // The salary screen starts at the previous month, since the current month cannot yet be paid.
    const Period previous = currentPeriod().previous();
    if (previous < firstUse())
        return notice(QStringLiteral("Програмата не е била нсталирана предния месец"));
    return previous;
}

QList<int> Payroll::salaryYears()
{
    const Period now = currentPeriod();
    // With a first use recorded, years run from its year (or this year, if that year is later) up
    // to this year, so a first use three years back gives four years. Without one, they start at
    // the previous month's year, which in January is last year.
    const int from = firstUse().year > 0 ? std::min(firstUse().year, now.year) : now.previous().year;
    QList<int> years;
    for (int y = from; y <= now.year; ++y)
        years.append(y);
    return years;
}

core::Result<SalaryMonth> Payroll::salaryMonth(std::optional<qint64> clerkId, Period period)
{
    if (const auto refused = refusedBeforeFirstUse(period))
        return *refused;
    SalaryMonth month;
    month.rows = monthRows(clerkId, period);
    if (!clerkId)
        return month; // everyone's rows; a settlement is made clerk by clerk
    store::Query settled(m_db, kSettlementColumns + QStringLiteral("where z.idClerk = :clerk and z.godina = :year "
                                                                   "and z.mesec = :month"));
    settled.bind(QStringLiteral(":clerk"), *clerkId)
        .bind(QStringLiteral(":year"), period.year)
        .bind(QStringLiteral(":month"), period.month)
        .exec();
    while (settled.next())
        month.settlements.append(readSettlement(settled));
    // Payable only while unsettled and with something to pay: entered rows, or a fixed pay that is
    // not zero. With no rows and Pay 0 it stays false.
    if (month.settlements.isEmpty()) {
        if (!month.rows.isEmpty()) {
            month.payable = true;
        } else {
            // With nothing entered, only the fixed pay is left to pay.
            store::Query pay(m_db, QStringLiteral("select Pay from clerks where id = :id"));
            pay.bind(QStringLiteral(":id"), *clerkId).exec();
            month.payable = pay.next() && !pay.money(0).isZero();
        }
    }
    return month;
}

core::Result<SettlementRow> Payroll::pay(qint64 clerkId, Period period, const core::Answers &answers)
{
    if (const auto refused = refusedBeforeFirstUse(period))
        return *refused;
    const Period now = currentPeriod();
    // The current month is still collecting rows, so it cannot be paid yet.
    if (period == now)
        return notice(QStringLiteral("Не можете да плащате преди да е приключил текущия месец"));
    if (period > now)
        return notice(QStringLiteral("Не можете да плащате за бъдещ период"));
    // An early check for a plain message; when two workstations pay at once, the unique period
    // index on the insert below still decides.
    if (isSettled(clerkId, period))
        return alreadyPaid();
    // Returned as a question prompt: the caller shows it and calls pay again with an answer under
    // kPayQuestion, and only the key's presence is checked.
    if (!answers.contains(kPayQuestion))
        return DomainError{QStringLiteral("Желаете ли да изплатите заплатата сега?"), QStringLiteral("Плащане"), {},
                           core::PromptIcon::Question, kPayQuestion};

    const auto settle = [&]() -> core::Result<SettlementRow> {
        store::Transaction event(m_db);
        SettlementRow row;
        {
            store::Query q(m_db, QStringLiteral("select Name, Pay from clerks where id = :id"));
            q.bind(QStringLiteral(":id"), clerkId).exec();
            if (!q.next())
                return DomainError{QStringLiteral("Служителят не е намерен."), QStringLiteral("Грешка")};
            row.clerk = q.text(0);
            row.salary = q.money(1); // an empty pay counts as none
        }
        const QString where = QStringLiteral("where idClerk = :clerk and godina = :year and mesec = :month");
        // Binds the same clerk and period into the update, the sums and the insert, so all three
        // cover the same rows.
        const auto bindPeriod = [&](store::Query &q) -> store::Query & {
            return q.bind(QStringLiteral(":clerk"), clerkId)
                .bind(QStringLiteral(":year"), period.year)
                .bind(QStringLiteral(":month"), period.month);
        };
        // The month's rows are marked first and exactly the marked ones summed: a row another
        // workstation commits meanwhile is either in both or in neither.
        store::Query paid(m_db, QStringLiteral("update paymClerks set payed = :paid ") + where
                                    + QStringLiteral(" and payed = :unpaid"));
        paid.bind(QStringLiteral(":paid"), true).bind(QStringLiteral(":unpaid"), false);
        bindPeriod(paid).exec();
        {
            // Negative rows add their size to minus, the others to percent: rows of +120.00,
            // -30.00 and +15.00 give minus 30.00 and percent 135.00.
            store::Query sums(m_db, QStringLiteral("select coalesce(sum(case when suma < 0 then -suma else 0 end), 0), "
                                                   "coalesce(sum(case when suma >= 0 then suma else 0 end), 0) "
                                                   "from paymClerks ") + where + QStringLiteral(" and payed = :paid"));
            sums.bind(QStringLiteral(":paid"), true);
            bindPeriod(sums).exec();
            // Without a result row, minus and percent keep the values SettlementRow starts with.
            if (sums.next()) {
                row.minus = sums.money(0);
                row.percent = sums.money(1);
            }
        }
        const QDateTime at = m_clock.now();
        row.clerkId = clerkId;
        row.day = at.date();
        row.period = period;
        // The unique period index on the settlement lets only one workstation pay.
        store::Query insert(m_db, QStringLiteral("insert into zaplati (idClerk, data, minus, percent, zaplata, mesec, "
                                                 "godina) values (:clerk, :day, :minus, :percent, :salary, :month, :year)"));
        insert.bind(QStringLiteral(":day"), row.day)
            .bind(QStringLiteral(":minus"), row.minus)
            .bind(QStringLiteral(":percent"), row.percent)
            .bind(QStringLiteral(":salary"), row.salary);
        bindPeriod(insert).exec();
        store::recordAudit(m_db, store::AuditEvent::Salary, 0,
                           store::AuditChanges()
                               .added(QStringLiteral("idClerk"), clerkId)
                               .added(QStringLiteral("mesec"), QString(QString::number(period.month) + u'.'
                                                                           + QString::number(period.year)))
                               .added(QStringLiteral("zaplata"), row.amount()));
        // The same text is used by the cash entry, after a prefix, and by the expense.
        const QString of = row.clerk + QStringLiteral(" - ") + monthName(period.month) + u' '
            + QString::number(period.year);
        // The paid amount leaves the till as a negative leva entry and is booked as a salary
        // expense of the same size.
        store::postCashEntry(m_db, {at.date(), m_clock.timeOfDay(), -row.amount(), store::Currency::Leva,
                                    QStringLiteral("Заплата - ") + of, m_session.clerkId});
        store::postTypedExpense(m_db, {at.date(), store::kSalariesExpense, row.amount(), of});
        event.commit();
        return row;
    };
    try {
        return store::retryOnConflict(m_db, settle);
    } catch (const store::DbError &e) {
        // Only a unique violation is turned into a message; it means another workstation settled
        // this clerk's month first.
        if (!e.isUniqueViolation())
            throw;
        return alreadyPaid();
    }
}

QList<SettlementRow> Payroll::paidSalaries()
{
    // Every settlement of every clerk, grouped by name and then by number, in period order.
    store::Query q(m_db, kSettlementColumns + QStringLiteral("order by c.Name, z.idClerk, z.godina, z.mesec"));
    q.exec();
    QList<SettlementRow> rows;
    while (q.next())
        rows.append(readSettlement(q));
    return rows;
}

} // namespace staff
