/*
 * Reads and writes the company's bank accounts in the banks table. all returns every row in id
 * order, with nulls read as empty strings. save trims and validates a form, then inserts or
 * updates it inside a transaction that is retried on conflict. A unique-constraint failure becomes
 * a refusal keyed to the name field.
 */
#include "invoicing/BankAccounts.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace invoicing {

namespace {

core::DomainError refused(const QString &text, const QString &field)
{
    return {text, QStringLiteral("Грешка"), field, core::PromptIcon::Error};
}

// Only ASCII digits count, and an empty text passes, so callers also check its length.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

BankAccounts::BankAccounts(store::Database &db)
    : m_db(db)
{
}

QList<BankAccount> BankAccounts::all()
{
    store::Query q(m_db, QStringLiteral("select id, Name, Kod, Smetka, ddsSmetka from banks order by id"));
    q.exec();
    QList<BankAccount> out;
    const auto text = [&q](int column) { return q.isNull(column) ? QString() : q.text(column); };
    while (q.next())
        out.append({q.integer(0), text(1), text(2), text(3), text(4)});
    return out;
}

core::Result<BankAccount> BankAccounts::save(const BankAccount &form)
{
    // Values are trimmed before they are checked and stored, and the returned account carries the
    // trimmed values.
    BankAccount a = form;
    a.name = a.name.trimmed();
    a.code = a.code.trimmed();
    a.account = a.account.trimmed();
    a.vatAccount = a.vatAccount.trimmed();
    if (a.name.isEmpty())
        return refused(QStringLiteral("Въведете има на банката!"), QStringLiteral("name"));
    if (a.code.size() != 8 || !digitsOnly(a.code))
        return refused(QStringLiteral("Банковият код трябва да е с дължина 8 символа!"), QStringLiteral("code"));
    if (a.account.size() != 10 || !digitsOnly(a.account))
        return refused(QStringLiteral("Банковата сметка трябва да е с дължина 10 символа!"), QStringLiteral("account"));
    try {
        // The whole lambda runs again on a conflict, so the transaction and query are built anew
        // on each try.
        return store::retryOnConflict(m_db, [&]() -> core::Result<BankAccount> {
            store::Transaction t(m_db);
            store::Query q(m_db, a.id == 0 ? QStringLiteral("insert into banks (Name, Kod, Smetka, ddsSmetka) "
                                                            "values (:name, :code, :account, :vat)")
                                           : QStringLiteral("update banks set Name = :name, Kod = :code, "
                                                            "Smetka = :account, ddsSmetka = :vat where id = :id"));
            q.bind(QStringLiteral(":name"), a.name).bind(QStringLiteral(":code"), a.code)
                .bind(QStringLiteral(":account"), a.account);
            // An empty VAT account is stored as null, which all reads back as an empty string.
            if (a.vatAccount.isEmpty())
                q.bindNull(QStringLiteral(":vat"));
            else
                q.bind(QStringLiteral(":vat"), a.vatAccount);
            if (a.id != 0)
                q.bind(QStringLiteral(":id"), a.id);
            q.exec();
            BankAccount stored = a;
            if (stored.id == 0) {
                // A new row's id is looked up again by its account number; if no row matches, the
                // returned id stays 0.
                store::Query id(m_db, QStringLiteral("select id from banks where Smetka = :account"));
                id.bind(QStringLiteral(":account"), a.account).exec();
                stored.id = id.next() ? id.integer(0) : 0;
            }
            t.commit();
            return stored;
        });
    } catch (const store::DbError &failure) {
        // Any other database error propagates; a duplicate is reported as an account already
        // entered.
        if (!failure.isUniqueViolation())
            throw;
        return refused(QStringLiteral("Такава банкова сметка вече е въведена!"), QStringLiteral("name"));
    }
}

} // namespace invoicing
