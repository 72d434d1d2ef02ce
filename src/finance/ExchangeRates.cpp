/*
 * Keeps the daily exchange rates in `valcourse`, one row per date. It proposes the newest day's
 * rates for a new entry and records a day's rates with an upsert that keeps a usable row another
 * workstation wrote first. After the upsert it rereads through store::rateOfDay, so the returned
 * rates are whatever is stored. History pages run newest first, keyed by date.
 */
#include "finance/ExchangeRates.h"

#include "core/DateText.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/Transaction.h"


namespace finance {

namespace {

// Shared by both refusals; the focused field tells which rate is wrong.
const QString kRefused = QStringLiteral("Не можете да въвеждате нулеви или отрицателни стойност за валутния курс!");

// Columns must be selected in the order Data, USD, EUR.
QList<DatedRates> readRows(store::Query &q)
{
    q.exec();
    QList<DatedRates> rows;
    while (q.next())
        rows.append({q.date(0), {q.rate(1), q.rate(2)}});
    return rows;
}

} // namespace

ExchangeRates::ExchangeRates(store::Database &db)
    : m_db(db)
{
}

std::optional<store::DayRates> ExchangeRates::ofDay(const QDate &day)
{
    return store::rateOfDay(m_db, day);
}

store::DayRates ExchangeRates::proposal()
{
    store::Query q(m_db, QStringLiteral("select USD, EUR from valcourse order by Data desc limit 1"));
    q.exec();
    // An empty table gives fixed starting rates.
    if (!q.next())
        return {*core::Rate::parse(u"1.7"), *core::Rate::parse(u"1.956")};
    return {q.rate(0), q.rate(1)};
}

core::Result<store::DayRates> ExchangeRates::record(const QDate &day, const store::DayRates &rates)
{
    // Focus goes to "usd" only when EUR is fine. Usd 0 with eur 1.9 gives "usd"; both at 0 gives
    // "eur".
    if (!rates.usd.isPositive() || !rates.eur.isPositive())
        return core::DomainError{kRefused, QStringLiteral("Внимание"),
                                 rates.eur.isPositive() ? QStringLiteral("usd") : QStringLiteral("eur")};

    store::Transaction tx(m_db);
    // A row another workstation entered meanwhile wins; one with no usable rates (which
    // would make the day ask for its rates for ever) is replaced.
    store::Query(m_db, QStringLiteral("insert into valcourse (Data, USD, EUR) values (:day, :usd, :eur) "
                                      "on conflict (Data) do update set USD = excluded.USD, EUR = excluded.EUR "
                                      "where valcourse.USD is null or valcourse.EUR is null "
                                      "or valcourse.USD <= 0 or valcourse.EUR <= 0"))
        .bind(QStringLiteral(":day"), day)
        .bind(QStringLiteral(":usd"), rates.usd)
        .bind(QStringLiteral(":eur"), rates.eur)
        .exec();
    // rateOfDay answers empty for unusable rates; an upsert that left nothing usable throws, and
    // the transaction is never committed.
    const auto stored = store::rateOfDay(m_db, day);
    if (!stored)
        throw store::DbError(QStringLiteral("The day's exchange rates were not recorded"), {}, core::dateText(day));
    tx.commit();
    return *stored;
}

// For the next page, pass the oldest day already shown as `before`, because the query takes only
// dates strictly earlier.
QList<DatedRates> ExchangeRates::history(const std::optional<QDate> &before, int count)
{
    if (!before) {
        store::Query q(m_db, QStringLiteral("select Data, USD, EUR from valcourse order by Data desc limit :count"));
        q.bind(QStringLiteral(":count"), count);
        return readRows(q);
    }
    store::Query q(m_db, QStringLiteral("select Data, USD, EUR from valcourse where Data < :before "
                                        "order by Data desc limit :count"));
    q.bind(QStringLiteral(":before"), *before).bind(QStringLiteral(":count"), count);
    return readRows(q);
}

} // namespace finance
