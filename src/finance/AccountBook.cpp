/*
 * Defines the two account ledgers, suppliers and client firms, and the AccountBook that works over
 * either one. Each ledger is a fixed descriptor: table and column names that are spliced into the
 * SQL, captions, the right needed to record, and two function pointers that write an account row
 * and read a balance. AccountBook reads the parties, reads pages of one party's rows through the
 * shared page helpers, and reads balances per currency. It records a transaction as a cash row
 * plus an account row, committed together inside store::retryOnConflict. record answers with a
 * question until the caller passes back the "record" answer.
 */
#include "finance/AccountBook.h"

#include "core/Clock.h"
#include "finance/LedgerPages.h"
#include "finance/Permission.h"
#include "staff/Session.h"
#include "store/Grounds.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace finance {

// Built once, on the first call, as a function-local static and returned by reference, so an
// AccountBook can hold it for its whole life. With cashSign 1 the cash row takes the account row's
// sign: a payment of 50 writes −50 to the account and −50 to the cash box.
const AccountLedger &AccountLedger::suppliers()
{
    // The values are positional and follow AccountLedger's field order, so reordering that
    // struct's fields would silently reassign them.
    static const AccountLedger ledger{
        QStringLiteral("payments"),
        QStringLiteral("idDost"),
        QStringLiteral("delivers"),
        QStringLiteral("id"),
        {QStringLiteral("Плащане"), QStringLiteral("Възстановяване")},
        1,
        QStringLiteral("Няма въведени доставчици"),
        QStringLiteral("Задължение"),
        QStringLiteral("Плащане"),
        staff::Right::SupplierTransactions,
        [](store::Database &db, qint64 party, const QDate &day, const QTime &time, core::Money amount,
           store::Currency currency, const QString &ground) {
            // The lambda captures nothing, which lets it convert to the plain function pointer
            // that `post` holds; it only repacks the arguments into the supplier entry.
            store::postSupplierEntry(db, {day, time, amount, currency, ground, party});
        },
        store::supplierBalance,
    };
    return ledger;
}

// With cashSign −1 the two rows take opposite signs. A client's payment of 50 writes −50 to the
// account and +50 to the cash box.
const AccountLedger &AccountLedger::clients()
{
    static const AccountLedger ledger{
        QStringLiteral("payClient"),
        QStringLiteral("idName"),
        QStringLiteral("firms"),
        QStringLiteral("ID"),
        {QStringLiteral("Плащане"), QStringLiteral("Изплащане")},
        -1,
        QStringLiteral("Няма въведени фирми-клиенти"),
        QStringLiteral("Задължение"),
        QStringLiteral("Плащане"),
        staff::Right::ClientDebts,
        [](store::Database &db, qint64 party, const QDate &day, const QTime &time, core::Money amount,
           store::Currency currency, const QString &ground) {
            store::postClientEntry(db, {day, time, amount, currency, ground, party});
        },
        store::clientBalance,
    };
    return ledger;
}

AccountBook::AccountBook(store::Database &db, const core::Clock &clock, const staff::Session &session,
                         const AccountLedger &ledger)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
    , m_ledger(ledger)
{
}

// The In and Out captions come from the ledger. LedgerModel shows a positive amount under In and a
// negative one, negated, under Out.
LedgerModel::Columns AccountBook::columns() const
{
    using F = LedgerModel::Field;
    return {{F::Day, QStringLiteral("Дата")},
            {F::Time, QStringLiteral("Час")},
            {F::In, m_ledger.inCaption},
            {F::Out, m_ledger.outCaption},
            {F::Currency, QStringLiteral("Валута")},
            {F::Ground, QStringLiteral("Основание")}};
}

// Sorted by the ledger's id column. Only the ledger's fixed names go into the SQL.
QList<Party> AccountBook::parties()
{
    store::Query q(m_db, QStringLiteral("select ") + m_ledger.partyId + QStringLiteral(", Name from ")
                             + m_ledger.partyTable + QStringLiteral(" order by ") + m_ledger.partyId);
    q.exec();
    QList<Party> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

core::Result<void> AccountBook::checkHasParties()
{
    // `limit 1` is enough, since only whether any row exists matters; an empty table gives the
    // ledger's noParties warning.
    store::Query q(m_db, QStringLiteral("select 1 from ") + m_ledger.partyTable + QStringLiteral(" limit 1"));
    q.exec();
    if (q.next())
        return {};
    return core::DomainError{m_ledger.noParties, QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
}

QList<LedgerRow> AccountBook::page(qint64 party, const Period &period, const std::optional<LedgerRow> &after, int count)
{
    // The page helpers append the period and after-row condition and the ordering over data and
    // chas, and bindPage binds their values. Kind and clerk stay empty, because account rows have
    // neither.
    store::Query q(m_db, QStringLiteral("select t.id, t.data, t.chas, t.Suma, t.idVal, t.Notes from ") + m_ledger.entryTable
                             + QStringLiteral(" t where t.") + m_ledger.partyColumn + QStringLiteral(" = :party")
                             + pages::pageCondition(QStringLiteral("data"), QStringLiteral("chas"))
                             + pages::pageOrder(QStringLiteral("data"), QStringLiteral("chas")));
    q.bind(QStringLiteral(":party"), party);
    pages::bindPage(q, period, after, count, true);
    q.exec();
    QList<LedgerRow> rows;
    while (q.next())
        rows.append({q.integer(0), q.date(1), q.time(2), q.money(3), store::currencyFromCode(q.integer(4)), {}, q.text(5), {}});
    return rows;
}

PageReader AccountBook::reader(qint64 party, const Period &period)
{
    // The reader captures `this`, so the AccountBook must outlive it. The party and period are
    // copied in.
    return [this, party, period](const std::optional<LedgerRow> &after, int count) {
        return page(party, period, after, count);
    };
}

Balances AccountBook::balances(qint64 party)
{
    // Makes three reads of the ledger's balance function, one per currency.
    return Balances::read([this, party](store::Currency currency) { return m_ledger.balance(m_db, party, currency); });
}

core::Result<void> AccountBook::record(const AccountEntryForm &form, const core::Answers &answers)
{
    // The checks run in this order: the right, a positive amount, a non-empty trimmed ground, then
    // the confirmation. Each refusal names the field to focus, if any.
    if (!m_session.allows(m_ledger.right))
        return notPermitted();
    if (!form.amount || *form.amount <= core::Money())
        return core::DomainError{QStringLiteral("Моля въведете положително число!"), QStringLiteral("Грешка"),
                                 QStringLiteral("amount"), core::PromptIcon::Error};
    const QString ground = form.ground.trimmed();
    if (ground.isEmpty())
        return core::DomainError{QStringLiteral("Моля въведете основание за транзакцията на сумата!"),
                                 QStringLiteral("Грешка"), QStringLiteral("ground"), core::PromptIcon::Warning};
    // The question carries the key "record"; the caller shows it and calls again with that answer.
    if (!answers.contains(QStringLiteral("record")))
        return core::DomainError{QStringLiteral("Моля потвърдете транзакцията!"), QStringLiteral("Съобщение"), {},
                                 core::PromptIcon::Question, QStringLiteral("record")};

    // The picker offers only the ledger's kinds; any but the first counts as the second.
    const int kind = form.kind == 0 ? 0 : 1;
    // Kind 0 is a payment and lowers the account: 50 typed becomes −50.
    const core::Money amount = kind == 0 ? -*form.amount : *form.amount;
    // For client firms, −50 on the account becomes +50 in the cash box; for suppliers it stays
    // −50.
    const core::Money cash = m_ledger.cashSign < 0 ? -amount : amount;
    // The whole read-and-write sits inside the lambda, so each attempt opens its own transaction
    // and rereads the party.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        store::Query q(m_db, QStringLiteral("select Name from ") + m_ledger.partyTable + QStringLiteral(" where ")
                                 + m_ledger.partyId + QStringLiteral(" = :party"));
        q.bind(QStringLiteral(":party"), form.party).exec();
        if (!q.next()) // gone meanwhile, from another workstation
            return core::DomainError{m_ledger.noParties, QStringLiteral("Съобщение"), QStringLiteral("party"),
                                     core::PromptIcon::Warning};
        // The name is read inside the transaction and goes only into the cash row's ground.
        const QString name = q.text(0);
        // Today and the time are read once, so both rows carry the same date and time.
        const QDate today = m_clock.today();
        const QTime now = m_clock.timeOfDay();
        // The cash row's ground is built from the kind's label and the party's name. The clerk
        // comes from the session.
        store::postCashEntry(m_db, {today, now, cash, form.currency,
                                    store::grounds::accountPayment(m_ledger.kinds[kind], name), m_session.clerkId});
        // The account row keeps the ground as typed and has no clerk.
        m_ledger.post(m_db, form.party, today, now, amount, form.currency, ground);
        // Both rows are committed in one commit.
        tx.commit();
        return {};
    });
}

} // namespace finance
