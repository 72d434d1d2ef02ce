#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

// The money ledgers are chained: each row keeps in `Hash` a digest of its own content and
// of the previous row's digest (by id), so that a row changed, removed or put in another
// place by anything but the program breaks the chain there. Writing a row takes the
// chains' lock for the rest of the transaction, so that two workstations never link two
// rows to the same predecessor.
namespace store {

class Database;

enum class Ledger { Cash, Supplier, Client, Profit };
inline constexpr Ledger kLedgers[] = {Ledger::Cash, Ledger::Supplier, Ledger::Client, Ledger::Profit};

QString ledgerTable(Ledger ledger);  // its table: kasa, payments, payClient, pech
QString ledgerCaption(Ledger ledger); // as the users name it

// A row's digest: hex SHA-256 of the previous row's digest and the row's values, each
// in the form values:: binds it (dates and times as ISO text, money in units).
QString ledgerDigest(const QString &previous, const QStringList &content);

// Takes the chains' lock, to the end of the transaction.
void lockLedgers(Database &db);
// Takes the chains' lock and gives the digest of the ledger's newest row, empty when it
// has none: what the next row links to.
QString lockLedgerTail(Database &db, Ledger ledger);

// After profit rows changed (accruals into existing day rows) or were added: their
// digests again, and those after them, whose links moved with them, in one walk. Each
// changed row maps to whether its digest matched its content before the change: a row
// found altered keeps its broken digest, and so do the rows after it up to the next
// changed row, so that the change stays visible.
void rechainProfit(Database &db, const std::map<qint64, bool> &changedRows);
// Whether the profit row `id`, as it stands, matches its digest.
bool profitRowIntact(Database &db, qint64 id);

// The first row of a ledger whose content or place no longer matches its chain.
struct LedgerBreak
{
    Ledger ledger = Ledger::Cash;
    qint64 rowId = 0;
};
std::optional<LedgerBreak> firstBreak(Database &db, Ledger ledger);
// Every ledger in turn; `progress` hears each one as it starts.
QList<LedgerBreak> verifyLedgers(Database &db, const std::function<void(Ledger)> &progress = {});
// The text of a verification for the user: each break, or that the chains are whole.
QString ledgerReport(const QList<LedgerBreak> &breaks);

// Digests every row of the ledgers in id order, from the first: the chains' start in a
// database whose rows came before them.
void chainLedgers(Database &db);

} // namespace store
