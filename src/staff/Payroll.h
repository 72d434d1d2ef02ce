#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "staff/Earnings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Clock; }
namespace store { class Database; }

namespace staff {

struct Session;

// What the entry screen enters: an advance is paid out of the cash book at once, a
// deduction is kept back from the salary, a bonus is added to it.
enum class PayrollMode { Advance, Deduction, Bonus };

// The screen's caption, its add button's and its header's text.
QString payrollCaption(PayrollMode mode);

// "Януари" … "Декември": the month names of the payroll, as written there.
const QStringList &monthNames();
QString monthName(int month); // 1..12

struct Period
{
    int year = 0;
    int month = 0; // 1..12

    Period previous() const { return month == 1 ? Period{year - 1, 12} : Period{year, month - 1}; }
    auto operator<=>(const Period &) const = default;
};

struct ClerkChoice
{
    qint64 id = 0;
    QString name;
    bool operator==(const ClerkChoice &) const = default;
};

// A row of `paymClerks` as the payroll screens show it.
struct EarningRow
{
    qint64 id = 0;
    qint64 clerkId = 0;
    QString clerk;
    QDate day;
    std::optional<qint64> order;
    QString notes;
    core::Money amount; // as stored: below zero for advances and deductions
    bool paid = false;

    // Shown apart: what was paid out or kept back, as a positive number, and what was earned.
    std::optional<core::Money> advance() const { return amount.isNegative() ? std::optional(-amount) : std::nullopt; }
    std::optional<core::Money> earning() const { return amount.isNegative() ? std::nullopt : std::optional(amount); }
};

// A row of `zaplati`: one clerk's settled month.
struct SettlementRow
{
    qint64 id = 0;
    qint64 clerkId = 0;
    QString clerk;
    QDate day;
    Period period;
    core::Money minus;   // the month's advances and deductions
    core::Money percent; // the month's earnings, to the stotinka
    core::Money salary;  // the fixed monthly pay at the time

    // What was paid out.
    core::Money amount() const { return percent + salary - minus; }
};

// One clerk's month (or everyone's) on the salary screen.
struct SalaryMonth
{
    QList<SettlementRow> settlements; // the clerk's settlement of the month, once paid
    QList<EarningRow> rows;
    bool payable = false; // the pay button is offered
};

// Technicians' earnings and salaries: the amounts entered during a month and the
// settlement of a month once it has ended. Each event is one transaction.
class Payroll
{
public:
    static const QString kAllClerks; // the salary screen's last choice

    Payroll(store::Database &db, const core::Clock &clock, const Session &session);

    // Entries go into the month that is running.
    Period currentPeriod() const;
    // The working clerks: by number (the entry screen) or by name (the salary screen).
    enum class Order { ByNumber, ByName };
    QList<ClerkChoice> activeClerks(Order order);

    // Refuses when the clerk's current month is already settled.
    core::Result<void> checkOpen(qint64 clerkId);
    // The rows of a month, of one clerk or of everyone, in the order they were made.
    QList<EarningRow> monthRows(std::optional<qint64> clerkId, Period period);

    // One amount entered for a clerk in the current month. Field keys: "amount", "reason".
    core::Result<void> enter(PayrollMode mode, qint64 clerkId, std::optional<core::Money> amount,
                             const QString &reason);

    // The salary screen opens on the month before this one; refused when the program was
    // not yet in use then.
    core::Result<Period> salaryStart();
    // The years the salary screen offers: from the first year of use to this one.
    QList<int> salaryYears();
    // A month, for one clerk or (empty) everyone. Refused before the first month of use.
    core::Result<SalaryMonth> salaryMonth(std::optional<qint64> clerkId, Period period);

    // Settles and pays a clerk's month after asking (confirm key "pay"): the settlement,
    // the cash payment, the expense and the month's rows marked paid, all or nothing.
    core::Result<SettlementRow> pay(qint64 clerkId, Period period, const core::Answers &answers);

    // Every settlement made, by clerk and period.
    QList<SettlementRow> paidSalaries();

private:
    bool isSettled(qint64 clerkId, Period period);
    std::optional<ClerkChoice> clerk(qint64 id);
    std::optional<core::DomainError> refusedBeforeFirstUse(Period period) const;
    Period firstUse() const;

    store::Database &m_db;
    const core::Clock &m_clock;
    const Session &m_session;
    Earnings m_earnings;
};

} // namespace staff
