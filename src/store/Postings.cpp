/*
 * Writes and reads the money ledgers. Cash, supplier and client entries go through postEntry,
 * which stores a digest over the locked ledger tail and the entry's values. Typed expenses and
 * incomes find or create their type by name before inserting. Profit accruals add into one row per
 * day, source and currency, then the changed rows are rechained. Balances sum one ledger per
 * currency. The rate helpers convert through leva with the day's rates and return empty when a
 * rate is missing.
 */
#include "store/Postings.h"

#include "core/Decimal.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/LedgerChain.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"
#include "store/Values.h"

#include <QByteArray>
#include <algorithm>
#include <map>
#include <tuple>

namespace store {

namespace {

// Placeholder names shared by the statements below, so the same bind calls fit every ledger.
const QString kDay = QStringLiteral(":day");
const QString kTime = QStringLiteral(":time");
const QString kAmount = QStringLiteral(":amount");
const QString kCurrency = QStringLiteral(":currency");
const QString kGround = QStringLiteral(":ground");
const QString kParty = QStringLiteral(":party");

// The three ledgers of entries with a day, a time, a signed amount, a currency and a ground.
// Each row is chained to the ledger's newest one (store/LedgerChain.h).
template<typename Entry>
void postEntry(Database &db, Ledger ledger, const QString &sql, const Entry &entry, qint64 party)
{
    Transaction tx(db);
    // The digest combines lockLedgerTail's result with the entry's values as text: day, time, the
    // amount's integer units, the currency code, the ground and the party id, in this order. The
    // same values are bound into the row below.
    const QString digest = ledgerDigest(lockLedgerTail(db, ledger),
                                        {values::fromDate(entry.day).toString(), values::fromTime(entry.time).toString(),
                                         QString::number(entry.amount.units()), QString::number(code(entry.currency)),
                                         entry.ground, QString::number(party)});
    Query(db, sql)
        .bind(kDay, entry.day)
        .bind(kTime, entry.time)
        .bind(kAmount, entry.amount)
        .bind(kCurrency, code(entry.currency))
        .bind(kGround, entry.ground)
        .bind(kParty, party)
        .bind(QStringLiteral(":hash"), digest)
        .exec();
    tx.commit();
}

// Expenses and incomes differ only in their tables.
struct TypedLedger
{
    // Select statement that finds a type's id by name.
    QString findType;
    // Insert of a new type that does nothing on conflict.
    QString createType;
    // Insert of the entry itself under a type id.
    QString insertEntry;
};

// Table names are fixed here, never taken from input.
TypedLedger typedLedger(Engine engine, const QString &typeTable, const QString &entryTable)
{
    // findType matches names through textmatch's condition for the engine. createType's "on
    // conflict do nothing" lets a clash on the name pass quietly.
    return {
        QStringLiteral("select id from ") + typeTable + QStringLiteral(" where ")
            + textmatch::equalsCondition(engine, QStringLiteral("Type"), QStringLiteral(":name")),
        QStringLiteral("insert into ") + typeTable + QStringLiteral(" (Type) values (:name) on conflict do nothing"),
        QStringLiteral("insert into ") + entryTable
            + QStringLiteral(" (Data, TypeID, Suma, notes) values (:day, :type, :amount, :ground)"),
    };
}

std::optional<qint64> findType(Database &db, const TypedLedger &ledger, const QString &name)
{
    Query q(db, ledger.findType);
    q.bind(QStringLiteral(":name"), name).exec();
    // When no type has that name, the result is empty.
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

void postTyped(Database &db, const TypedLedger &ledger, const TypedEntry &entry)
{
    Transaction tx(db);
    std::optional<qint64> type = findType(db, ledger, entry.typeName);
    if (!type) {
        // Another workstation may be creating the same type right now: whoever comes
        // second finds the first one's row instead of failing on the unique name.
        Query(db, ledger.createType).bind(QStringLiteral(":name"), entry.typeName).exec();
        type = findType(db, ledger, entry.typeName);
        // This is reached only if the type is still missing after the insert.
        if (!type)
            throw DbError(QStringLiteral("A type just created cannot be found by its name"), ledger.findType, entry.typeName);
    }
    Query(db, ledger.insertEntry)
        .bind(kDay, entry.day)
        .bind(QStringLiteral(":type"), *type)
        .bind(kAmount, entry.amount)
        .bind(kGround, entry.ground)
        .exec();
    tx.commit();
}

core::Money sumOf(Query &q)
{
    q.exec();
    // When the query returns no row, the result is a default Money.
    return q.next() ? q.money(0) : core::Money();
}

} // namespace

void postCashEntry(Database &db, const CashEntry &entry)
{
    // For cash, the party stored in UserID is the clerk.
    postEntry(db, Ledger::Cash,
              QStringLiteral("insert into kasa (Data, Chas, Suma, idVal, Notes, UserID, Hash) "
                             "values (:day, :time, :amount, :currency, :ground, :party, :hash)"),
              entry, entry.clerkId);
}

void postSupplierEntry(Database &db, const SupplierEntry &entry)
{
    postEntry(db, Ledger::Supplier,
              QStringLiteral("insert into payments (data, chas, Suma, idVal, Notes, idDost, Hash) "
                             "values (:day, :time, :amount, :currency, :ground, :party, :hash)"),
              entry, entry.supplierId);
}

void postClientEntry(Database &db, const ClientEntry &entry)
{
    postEntry(db, Ledger::Client,
              QStringLiteral("insert into payClient (data, chas, Suma, idVal, Notes, idName, Hash) "
                             "values (:day, :time, :amount, :currency, :ground, :party, :hash)"),
              entry, entry.clientId);
}

void accrueProfit(Database &db, const ProfitAccrual &accrual) { accrueProfits(db, {accrual}); }

void accrueProfits(Database &db, QList<ProfitAccrual> accruals)
{
    // Rows are ordered by day, then source code, then currency code, following std::tuple's
    // comparison.
    const auto key = [](const ProfitAccrual &a) { return std::tuple(a.day, code(a.source), code(a.currency)); };
    std::sort(accruals.begin(), accruals.end(), [&key](const ProfitAccrual &a, const ProfitAccrual &b) {
        return key(a) < key(b);
    });
    // retryOnConflict may run the whole body again; changed is declared inside it, so each attempt
    // starts empty.
    retryOnConflict(db, [&] {
        Transaction tx(db);
        // The day's rows change in place: their digests, and those chained after them,
        // follow once all of them are written.
        lockLedgers(db);
        std::map<qint64, bool> changed; // each row written, and whether it was whole before
        for (const ProfitAccrual &accrual : accruals) {
            Query existing(db, QStringLiteral("select id from pech where Data = :day and idNote = :source and idVal = :currency"));
            existing.bind(kDay, accrual.day)
                .bind(QStringLiteral(":source"), code(accrual.source))
                .bind(kCurrency, code(accrual.currency))
                .exec();
            // A row met again in the same event was checked before its first change.
            if (existing.next() && !changed.contains(existing.integer(0)))
                changed.emplace(existing.integer(0), profitRowIntact(db, existing.integer(0)));
            // Adds into the day's row in one statement. coalesce treats a null Pech as 0, so 12.00
            // plus 3.50 stores 15.50, and a null plus 3.50 stores 3.50.
            Query add(db, QStringLiteral("insert into pech (Data, idNote, idVal, Pech) values (:day, :source, :currency, :amount) "
                                         "on conflict (Data, idNote, idVal) do update set Pech = coalesce(pech.Pech, 0) + excluded.Pech "
                                         "returning id"));
            add.bind(kDay, accrual.day)
                .bind(QStringLiteral(":source"), code(accrual.source))
                .bind(kCurrency, code(accrual.currency))
                .bind(kAmount, accrual.amount)
                .exec();
            if (!add.next())
                throw DbError(QStringLiteral("A profit row just written gave no id"), {}, {});
            // emplace leaves an existing key alone, so a row that already existed keeps the flag
            // found above; only a new id gets true.
            changed.emplace(add.integer(0), true); // a new row: nothing to have been altered
        }
        // Every written row is passed with its flag, and the digests are rebuilt once, after all
        // the writes.
        rechainProfit(db, changed);
        tx.commit();
    });
}

void postTypedExpense(Database &db, const TypedEntry &entry)
{
    postTyped(db, typedLedger(db.engine(), QStringLiteral("typeexpenses"), QStringLiteral("expenses")), entry);
}

void postTypedIncome(Database &db, const TypedEntry &entry)
{
    postTyped(db, typedLedger(db.engine(), QStringLiteral("typepr"), QStringLiteral("prihodi")), entry);
}

core::Money cashBalance(Database &db, Currency currency)
{
    Query q(db, QStringLiteral("select sum(Suma) from kasa where idVal = :currency"));
    q.bind(kCurrency, code(currency));
    return sumOf(q);
}

core::Money supplierBalance(Database &db, qint64 supplierId, Currency currency)
{
    Query q(db, QStringLiteral("select sum(Suma) from payments where idDost = :party and idVal = :currency"));
    q.bind(kParty, supplierId).bind(kCurrency, code(currency));
    return sumOf(q);
}

core::Money clientBalance(Database &db, qint64 clientId, Currency currency)
{
    Query q(db, QStringLiteral("select sum(Suma) from payClient where idName = :party and idVal = :currency"));
    q.bind(kParty, clientId).bind(kCurrency, code(currency));
    return sumOf(q);
}

std::optional<core::Rate> DayRates::levaPerUnit(Currency currency) const
{
    // Leva is always 1 and Usd takes usd; every other currency takes eur.
    const core::Rate rate = currency == Currency::Leva ? core::Rate::fromWhole(1)
                          : currency == Currency::Usd  ? usd
                                                       : eur;
    // A rate of zero or less counts as missing.
    return rate.isPositive() ? std::optional<core::Rate>(rate) : std::nullopt;
}

char *toString(const DayRates &rates)
{
    const QByteArray text = "USD " + rates.usd.toString().toUtf8() + " EUR " + rates.eur.toString().toUtf8();
    // QTest frees the qstrdup copy once it has printed it.
    return qstrdup(text.constData());
}

std::optional<DayRates> rateOfDay(Database &db, const QDate &day)
{
    Query q(db, QStringLiteral("select USD, EUR from valcourse where Data = :day"));
    q.bind(kDay, day).exec();
    if (!q.next())
        return std::nullopt;
    const DayRates rates{q.rate(0), q.rate(1)};
    // Both rates must be positive, even when the caller needs only one.
    if (!rates.usd.isPositive() || !rates.eur.isPositive())
        return std::nullopt;
    return rates;
}

std::optional<core::Money> toLeva(core::Money amount, Currency currency, const DayRates &rates, core::Rounding rounding)
{
    const auto rate = rates.levaPerUnit(currency);
    if (!rate)
        return std::nullopt;
    // Multiplies by leva per unit; a missing rate gives empty before any arithmetic.
    return amount.times(*rate, rounding);
}

std::optional<core::Money> fromLeva(core::Money amountInLeva, Currency currency, const DayRates &rates,
                                    core::Rounding rounding)
{
    const auto rate = rates.levaPerUnit(currency);
    if (!rate)
        return std::nullopt;
    // Divides leva by leva per unit to get an amount in the currency.
    return amountInLeva.dividedBy(*rate, rounding);
}

std::optional<core::Money> saleProfit(const PartsSale &sale, const DayRates &rates)
{
    const auto costRate = rates.levaPerUnit(sale.costCurrency);
    const auto priceRate = rates.levaPerUnit(sale.priceCurrency);
    if (!costRate || !priceRate)
        return std::nullopt;
    using core::decimal::Wide;
    // In leva, scaled by a millionth: pieces × (price × priceRate − cost × costRate);
    // back into the article's currency and rounded to cents once.
    const Wide profitInLeva = Wide(sale.pieces)
        * (Wide(sale.price.units()) * priceRate->millionths() - Wide(sale.cost.units()) * costRate->millionths());
    // Dividing by the cost rate's millionths goes back to the cost currency. In the example,
    // 911660000 / 1000000 is 911.66 units, rounded once here.
    return core::Money::fromFraction(profitInLeva, costRate->millionths(), core::Rounding::ToCents);
}

} // namespace store
