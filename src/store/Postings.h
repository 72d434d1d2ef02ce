#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "store/Currency.h"
#include "store/ProfitSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// The money postings every area performs. Each writes its rows inside the caller's
// transaction (or its own, when called alone), binds every value, never asks the user
// anything, and reads nothing it could have been given: the day's rates are obtained
// by the screen before the event starts.
namespace store {

class Database;

// A movement of cash (`kasa`): + in, − out.
struct CashEntry
{
    QDate day;
    QTime time;
    core::Money amount;
    Currency currency = Currency::Leva;
    QString ground;
    qint64 clerkId = 0; // the clerk logged in at the workstation
};

// A change of what is owed to a supplier (`payments`): + owed more, − paid or corrected.
struct SupplierEntry
{
    QDate day;
    QTime time;
    core::Money amount;
    Currency currency = Currency::Leva;
    QString ground;
    qint64 supplierId = 0;
};

// A change of what a client firm owes (`payClient`): + owes more, − paid or corrected.
struct ClientEntry
{
    QDate day;
    QTime time;
    core::Money amount;
    Currency currency = Currency::Leva;
    QString ground;
    qint64 clientId = 0;
};

// Profit of one source on one day, in one currency; negative for a loss or a reversal.
struct ProfitAccrual
{
    QDate day;
    ProfitSource source = ProfitSource::PartsSale;
    Currency currency = Currency::Leva;
    core::Money amount;
};

// An expense or an additional income, always in leva, under a type given by name.
struct TypedEntry
{
    QDate day;
    QString typeName;
    core::Money amount; // positive
    QString ground;
};

// The types the program posts to by itself; each is created on first use.
inline const QString kSalariesExpense = QStringLiteral("Заплати");
inline const QString kOrderDiscountsExpense = QStringLiteral("Отстъпки в поръчки");
inline const QString kOutsideWorkshopsExpense = QStringLiteral("Външни сервизи");
inline const QString kOrderCorrectionsIncome = QStringLiteral("Корекции в поръчки");
inline const QString kServicesIncome = QStringLiteral("Услуги");
inline const QString kContractsIncome = QStringLiteral("Абонаменти");

void postCashEntry(Database &db, const CashEntry &entry);
void postSupplierEntry(Database &db, const SupplierEntry &entry);
void postClientEntry(Database &db, const ClientEntry &entry);

// Adds to the day's row of that source and currency, creating it when missing. One
// atomic statement, so workstations accruing into the same row at once lose nothing;
// the row's digest, and those of the rows chained after it, follow (store/LedgerChain.h).
void accrueProfit(Database &db, const ProfitAccrual &accrual);

// Several accruals at once (the sources of one payment): always in the order of their
// rows, by day, source and currency, so that two workstations accruing into the same
// rows never wait for each other in a circle. Called alone it is an event of its own,
// run again should it lose a race all the same; within an event it joins it.
void accrueProfits(Database &db, QList<ProfitAccrual> accruals);

// The type is found by name regardless of case, or created with the name as given.
void postTypedExpense(Database &db, const TypedEntry &entry);
void postTypedIncome(Database &db, const TypedEntry &entry);

// Balances over the whole ledger, in one currency (0 when there are no rows).
core::Money cashBalance(Database &db, Currency currency);
core::Money supplierBalance(Database &db, qint64 supplierId, Currency currency);
core::Money clientBalance(Database &db, qint64 clientId, Currency currency);

// The day's exchange rates: leva for one US dollar and for one euro.
struct DayRates
{
    core::Rate usd;
    core::Rate eur;

    // Leva for one unit of the currency: 1 for leva; empty when its rate is missing
    // (zero or less), as in a single-currency workstation that never read any rates.
    std::optional<core::Rate> levaPerUnit(Currency currency) const;

    bool operator==(const DayRates &) const = default;
};

char *toString(const DayRates &rates);

// The rates stored for the day; empty when the day has none, or a stored rate is zero
// or less. Reads only: asking the user for missing rates is the screen's job.
std::optional<DayRates> rateOfDay(Database &db, const QDate &day);

// Conversions through leva with the day's rates; empty when a rate they need is missing.
std::optional<core::Money> toLeva(core::Money amount, Currency currency, const DayRates &rates,
                                  core::Rounding rounding = core::Rounding::ToUnit);
std::optional<core::Money> fromLeva(core::Money amountInLeva, Currency currency, const DayRates &rates,
                                    core::Rounding rounding = core::Rounding::ToUnit);

// A line of a parts sale, as its profit is reckoned.
struct PartsSale
{
    core::Money cost;                       // the article's delivery price `inPrice`
    Currency costCurrency = Currency::Leva; // the article's `ipVal`: the profit is kept in it
    core::Money price;                      // unit sale price
    Currency priceCurrency = Currency::Leva;
    qint64 pieces = 0;
};

// pieces × (price − cost), both turned into leva with the day's rates, then back into
// the article's currency, rounded to cents once at the end (exact in between).
// Negative for a sale at a loss; empty when a rate it needs is missing.
std::optional<core::Money> saleProfit(const PartsSale &sale, const DayRates &rates);

} // namespace store
