/*
 * Works on the `kasa` cash book. It reads pages of rows joined to the clerks' names, reads the
 * cash box's balance per currency through store::cashBalance, and records movements typed by hand.
 * Recording checks the right and the form, then asks for confirmation, then inside a retried
 * transaction refuses when the newest row is dated after today. Otherwise it writes the `kasa` row
 * and an audit record of its sum, currency code and ground, and commits them together.
 */
#include "finance/CashBook.h"

#include "core/Clock.h"
#include "finance/CashBookDate.h"
#include "finance/LedgerPages.h"
#include "finance/Permission.h"
#include "staff/Session.h"
#include "store/Audit.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace finance {

CashBook::CashBook(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

QStringList CashBook::kinds()
{
    // The order matters: CashEntryForm::kind indexes this list, and position 0 is the one record
    // negates.
    return {QStringLiteral("Разход"), QStringLiteral("Приход")};
}

LedgerModel::Columns CashBook::columns()
{
    using F = LedgerModel::Field;
    return {{F::Day, QStringLiteral("Дата")},       {F::Time, QStringLiteral("Час")},
            {F::In, QStringLiteral("Приход")},      {F::Out, QStringLiteral("Разход")},
            {F::Currency, QStringLiteral("Валута")}, {F::Ground, QStringLiteral("Основание")},
            {F::Clerk, QStringLiteral("Служител")}};
}

QList<LedgerRow> CashBook::page(const Period &period, const std::optional<LedgerRow> &after, int count)
{
    // The left join keeps rows whose UserID matches no clerk, with an empty clerk name. The `where
    // 1 = 1` gives the appended page condition a where clause to extend, as the party filter does
    // in the account book.
    store::Query q(m_db, QStringLiteral("select t.id, t.Data, t.Chas, t.Suma, t.idVal, t.Notes, c.Name "
                                        "from kasa t left join clerks c on c.id = t.UserID where 1 = 1")
                             + pages::pageCondition(QStringLiteral("Data"), QStringLiteral("Chas"))
                             + pages::pageOrder(QStringLiteral("Data"), QStringLiteral("Chas")));
    pages::bindPage(q, period, after, count, true);
    q.exec();
    QList<LedgerRow> rows;
    while (q.next())
        rows.append({q.integer(0), q.date(1), q.time(2), q.money(3), store::currencyFromCode(q.integer(4)), {},
                     q.text(5), q.text(6)});
    return rows;
}

PageReader CashBook::reader(const Period &period)
{
    // The reader captures `this`, so the CashBook must outlive it.
    return [this, period](const std::optional<LedgerRow> &after, int count) { return page(period, after, count); };
}

Balances CashBook::balances()
{
    return Balances::read([this](store::Currency currency) { return store::cashBalance(m_db, currency); });
}

core::Result<void> CashBook::record(const CashEntryForm &form, const core::Answers &answers)
{
    // Checks run in order: right, positive amount, non-empty trimmed ground, confirmation. The
    // confirmation warns that the row cannot be deleted and keeps the focus on the amount.
    if (!m_session.allows(staff::Right::CashBook))
        return notPermitted();
    const QString caption = QStringLiteral("Съобщение");
    if (!form.amount || *form.amount <= core::Money())
        return core::DomainError{QStringLiteral("Моля въведете положително число"), caption, QStringLiteral("amount"),
                                 core::PromptIcon::Warning};
    const QString ground = form.ground.trimmed();
    if (ground.isEmpty())
        return core::DomainError{QStringLiteral("Моля въведете основание за транзакцията! "), caption,
                                 QStringLiteral("ground"), core::PromptIcon::Warning};
    if (!answers.contains(QStringLiteral("record")))
        return core::DomainError{QStringLiteral("ВНИМАНИЕ! След запис няма да можете да изтриете направената транзакция!\n\n"
                                                "Желате ли да запишете въведените данни?"),
                                 QStringLiteral("Транзакция"), QStringLiteral("amount"), core::PromptIcon::Question,
                                 QStringLiteral("record")};

    // An expense of 20 is stored as −20, an income of 20 as +20.
    const core::Money amount = form.kind == 0 ? -*form.amount : *form.amount;
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        // The date check runs inside the same transaction as the insert. On refusal the lambda
        // returns before commit.
        if (auto late = checkCashBookDate(m_db, m_clock.today()); !late)
            return late;
        store::postCashEntry(m_db, {m_clock.today(), m_clock.timeOfDay(), amount, form.currency, ground, m_session.clerkId});
        // The audit entry has id 0 and lists the stored sum, the currency's code and the ground,
        // under the `kasa` column names.
        store::recordAudit(m_db, store::AuditEvent::CashEntry, 0,
                           store::AuditChanges()
                               .added(QStringLiteral("Suma"), amount)
                               .added(QStringLiteral("idVal"), store::code(form.currency))
                               .added(QStringLiteral("Notes"), ground));
        tx.commit();
        return {};
    });
}

} // namespace finance
