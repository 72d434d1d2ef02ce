#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "finance/Balances.h"
#include "finance/LedgerModel.h"
#include "finance/Period.h"
#include "store/Currency.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>
#include <optional>

namespace core { class Clock; }
#include "staff/Right.h"

namespace staff { struct Session; }
namespace store { class Database; }

namespace finance {

// What makes one kind of account: the suppliers' (`payments`) or the client firms'
// (`payClient`). Table and column names are fixed in the code, never taken from input.
struct AccountLedger
{
    QString entryTable;  // the account rows
    QString partyColumn; // their party
    QString partyTable;  // the parties, with their names
    QString partyId;
    QStringList kinds;  // a transaction's kinds; the first is a payment, which lowers the account
    int cashSign = 1;   // the cash row's sign against the account row's: +1 alike, −1 turned round
    QString noParties;  // when there is no party to keep an account for
    QString inCaption;  // the list's column of what raises the account
    QString outCaption; // and of what lowers it
    staff::Right right; // to record a transaction
    // Writes an account row, and reads a party's balance over its whole account.
    void (*post)(store::Database &db, qint64 party, const QDate &day, const QTime &time, core::Money amount,
                 store::Currency currency, const QString &ground);
    core::Money (*balance)(store::Database &db, qint64 party, store::Currency currency);

    // What the service owes its suppliers: a payment to one takes cash out.
    static const AccountLedger &suppliers();
    // What client firms owe the service: a payment by one brings cash in.
    static const AccountLedger &clients();
};

struct Party
{
    qint64 id = 0;
    QString name;

    bool operator==(const Party &) const = default;
};

// A payment or its opposite, as typed.
struct AccountEntryForm
{
    qint64 party = 0;
    int kind = 0; // the position in the ledger's kinds
    std::optional<core::Money> amount;
    store::Currency currency = store::Currency::Leva;
    QString ground;
};

// One kind of account, party by party: the rows of a period, the balances, and the
// transactions that move money between the account and the cash box.
class AccountBook
{
public:
    AccountBook(store::Database &db, const core::Clock &clock, const staff::Session &session,
                const AccountLedger &ledger);

    const AccountLedger &ledger() const { return m_ledger; }
    LedgerModel::Columns columns() const;

    // The parties in the order they were entered.
    QList<Party> parties();
    // Refused, with the ledger's text, when there is none.
    core::Result<void> checkHasParties();

    QList<LedgerRow> page(qint64 party, const Period &period, const std::optional<LedgerRow> &after, int count);
    PageReader reader(qint64 party, const Period &period);

    // Over the party's whole account, not only a period.
    Balances balances(qint64 party);

    // After the user's yes: the account row (−amount for the first kind, else +amount)
    // with the ground typed, and the cash row of the ledger's sign, its ground the kind
    // and the party's name; one event.
    core::Result<void> record(const AccountEntryForm &form, const core::Answers &answers);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
    const AccountLedger &m_ledger;
};

} // namespace finance
