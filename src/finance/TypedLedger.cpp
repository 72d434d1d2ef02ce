/*
 * Keeps the expenses and the additional incomes through one class, told apart by a
 * TypedLedgerKind. It handles their types in a table of their own, lists entries by period, and
 * records an entry as a cash row, the ledger's own posting and an audit event in one transaction.
 * The writing calls check the clerk's right themselves and run inside retryOnConflict, so their
 * lambda may run more than once and redoes its reads each time.
 */
#include "finance/TypedLedger.h"

#include "core/Clock.h"
#include "finance/CashBookDate.h"
#include "finance/LedgerPages.h"
#include "finance/Permission.h"
#include "staff/Session.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace finance {

namespace {

const QString kCaption = QStringLiteral("Съобщение");

// Also given when a chosen type is no longer in its table.
core::DomainError noType()
{
    return {QStringLiteral("Въведете вида на разхода!"), kCaption, QStringLiteral("type"), core::PromptIcon::Error};
}

// Said on the income screen too, in these words.
core::DomainError typeExists()
{
    return {QStringLiteral("Вече е въведен такъв вид разход"), kCaption, QStringLiteral("typeName"),
            core::PromptIcon::Warning};
}

} // namespace

const TypedLedgerKind &TypedLedgerKind::expenses()
{
    // Built once on first use and handed out by reference, which the ledgers keep. Its cash sign
    // of -1 makes an expense take money out of the cash box.
    static const TypedLedgerKind kind{QStringLiteral("expenses"), QStringLiteral("typeexpenses"),
                                      QStringLiteral("Разход за "), -1, store::postTypedExpense};
    return kind;
}

const TypedLedgerKind &TypedLedgerKind::incomes()
{
    static const TypedLedgerKind kind{QStringLiteral("prihodi"), QStringLiteral("typepr"), QStringLiteral("Приход от "),
                                      1, store::postTypedIncome};
    return kind;
}

TypedLedger::TypedLedger(store::Database &db, const core::Clock &clock, const staff::Session &session,
                         const TypedLedgerKind &kind)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
    , m_kind(kind)
{
}

LedgerModel::Columns TypedLedger::columns()
{
    using F = LedgerModel::Field;
    return {{F::Day, QStringLiteral("Дата")},
            {F::Kind, QStringLiteral("Вид")},
            {F::Amount, QStringLiteral("Сума")},
            {F::Ground, QStringLiteral("Основание")}};
}

QList<EntryType> TypedLedger::types()
{
    // Ordered by name, then by id, so that equal names keep a fixed order.
    store::Query q(m_db, QStringLiteral("select id, Type from ") + m_kind.typeTable + QStringLiteral(" order by Type, id"));
    q.exec();
    QList<EntryType> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

core::Result<qint64> TypedLedger::addType(const QString &name)
{
    return storeType(std::nullopt, name);
}

core::Result<void> TypedLedger::renameType(qint64 id, const QString &name)
{
    // The stored id is dropped: a rename reports only success or the error.
    const auto stored = storeType(id, name);
    if (!stored)
        return stored.error();
    return {};
}

core::Result<qint64> TypedLedger::storeType(std::optional<qint64> id, const QString &typed)
{
    if (!m_session.allows(staff::Right::ExpensesAndIncomes))
        return notPermitted();
    // Leading and trailing spaces are cut, so a name made only of spaces counts as none.
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return noType();
    try {
        // Every attempt opens its own transaction and asks again for the same name, leaving out
        // the type being renamed. A new type binds id 0, which stands for no row to leave out.
        return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
            store::Transaction tx(m_db);
            // The letter-case rule of this comparison comes from textmatch, chosen for the
            // database's engine.
            store::Query same(m_db, QStringLiteral("select id from ") + m_kind.typeTable + QStringLiteral(" where ")
                                        + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Type"),
                                                                            QStringLiteral(":name"))
                                        + QStringLiteral(" and id <> :id"));
            same.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":id"), id.value_or(0)).exec();
            if (same.next())
                return typeExists();
            qint64 stored = 0;
            if (id) {
                store::Query(m_db, QStringLiteral("update ") + m_kind.typeTable
                                       + QStringLiteral(" set Type = :name where id = :id"))
                    .bind(QStringLiteral(":name"), name)
                    .bind(QStringLiteral(":id"), *id)
                    .exec();
                stored = *id;
            } else {
                store::Query insert(m_db, QStringLiteral("insert into ") + m_kind.typeTable
                                              + QStringLiteral(" (Type) values (:name) returning id"));
                insert.bind(QStringLiteral(":name"), name).exec();
                // The returning clause gives the new id as the one row read here.
                insert.next();
                stored = insert.integer(0);
            }
            tx.commit();
            return stored;
        });
    } catch (const store::DbError &failure) {
        // Another workstation stored the same name just now.
        if (failure.isUniqueViolation())
            return typeExists();
        // Any other failure goes on to the caller.
        throw;
    }
}

QList<LedgerRow> TypedLedger::page(const Period &period, const std::optional<LedgerRow> &after, int count)
{
    // The left join keeps entries whose type row is gone; they are listed without a type name.
    store::Query q(m_db, QStringLiteral("select t.id, t.Data, t.Suma, y.Type, t.notes from ") + m_kind.entryTable
                             + QStringLiteral(" t left join ") + m_kind.typeTable
                             + QStringLiteral(" y on y.id = t.TypeID where 1 = 1")
                             + pages::pageCondition(QStringLiteral("Data"), {}) + pages::pageOrder(QStringLiteral("Data"), {}));
    pages::bindPage(q, period, after, count, false);
    q.exec();
    QList<LedgerRow> rows;
    // These entries carry no time, currency or clerk.
    while (q.next())
        rows.append({q.integer(0), q.date(1), {}, q.money(2), std::nullopt, q.text(3), q.text(4), {}});
    return rows;
}

PageReader TypedLedger::reader(const Period &period)
{
    return [this, period](const std::optional<LedgerRow> &after, int count) { return page(period, after, count); };
}

core::Result<void> TypedLedger::record(const TypedEntryForm &form)
{
    if (!m_session.allows(staff::Right::ExpensesAndIncomes))
        return notPermitted();
    if (!form.type)
        return noType();
    // The checks run in this order: the right, a chosen type, then an amount above 0. An empty
    // amount is refused just like 0.
    if (!form.amount || *form.amount <= core::Money())
        return core::DomainError{QStringLiteral("Въведете сума, по-голяма от нула"), kCaption, QStringLiteral("amount"),
                                 core::PromptIcon::Warning};
    // The ground is stored trimmed, in both the entry and the audit.
    const QString ground = form.ground.trimmed();
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        // The type is read again inside the transaction. Its current name grounds the cash row,
        // and a type deleted meanwhile is refused.
        store::Query type(m_db, QStringLiteral("select Type from ") + m_kind.typeTable + QStringLiteral(" where id = :id"));
        type.bind(QStringLiteral(":id"), *form.type).exec();
        if (!type.next())
            return noType();
        const QString name = type.text(0);
        // Nothing has been written before this check, so a refusal leaves the books as they were.
        if (auto late = checkCashBookDate(m_db, m_clock.today()); !late)
            return late;
        const QDate today = m_clock.today();
        // For an expense of 150, the cash row is −150 in leva, grounded by "Разход за " and the
        // type's name, while the entry keeps 150.
        const core::Money cash = m_kind.cashSign < 0 ? -*form.amount : *form.amount;
        store::postCashEntry(m_db, {today, m_clock.timeOfDay(), cash, store::Currency::Leva, m_kind.groundPrefix + name,
                                    m_session.clerkId});
        m_kind.post(m_db, {today, name, *form.amount, ground});
        // The event carries id 0 and records the type name, the amount and the ground as added
        // values.
        store::recordAudit(m_db, m_kind.cashSign < 0 ? store::AuditEvent::Expense : store::AuditEvent::Income, 0,
                           store::AuditChanges()
                               .added(QStringLiteral("Type"), name)
                               .added(QStringLiteral("Suma"), *form.amount)
                               .added(QStringLiteral("notes"), ground));
        // None of the three writes is committed before this line.
        tx.commit();
        return {};
    });
}

} // namespace finance
