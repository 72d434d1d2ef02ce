#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

namespace store { class Database; }

namespace invoicing {

// One of the company's own bank accounts, printed on invoices paid by bank transfer.
struct BankAccount
{
    qint64 id = 0; // 0: not stored yet
    QString name;
    QString code;    // eight digits
    QString account; // ten digits, no two accounts the same
    QString vatAccount;

    bool operator==(const BankAccount &) const = default;
};

// The register of bank accounts (`banks`).
class BankAccounts
{
public:
    explicit BankAccounts(store::Database &db);

    QList<BankAccount> all();
    // A new account (id 0) or a changed one; keys "name", "code", "account". Returns it
    // as stored.
    core::Result<BankAccount> save(const BankAccount &form);

private:
    store::Database &m_db;
};

} // namespace invoicing
