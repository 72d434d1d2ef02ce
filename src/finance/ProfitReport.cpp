/*
 * Reads the profit ledger `pech` for the lists a page at a time, using the shared page condition.
 * It also adds up a period's profit, incomes and expenses in one union statement.
 */
#include "finance/ProfitReport.h"

#include "finance/LedgerPages.h"
#include "store/Query.h"

namespace finance {

ProfitReport::ProfitReport(store::Database &db)
    : m_db(db)
{
}

LedgerModel::Columns ProfitReport::columns()
{
    using F = LedgerModel::Field;
    return {{F::Day, QStringLiteral("Дата")},
            {F::Kind, QStringLiteral("Източник")},
            {F::Amount, QStringLiteral("Печалба")},
            {F::Currency, QStringLiteral("Валута")}};
}

QList<LedgerRow> ProfitReport::page(const Period &period, const std::optional<LedgerRow> &after, int count)
{
    // The table keeps no time of day, so paging goes by day and id only, and bindPage is told so.
    store::Query q(m_db, QStringLiteral("select t.id, t.Data, t.Pech, t.idVal, t.idNote from pech t where 1 = 1")
                             + pages::pageCondition(QStringLiteral("Data"), {}) + pages::pageOrder(QStringLiteral("Data"), {}));
    pages::bindPage(q, period, after, count, false);
    q.exec();
    QList<LedgerRow> rows;
    while (q.next()) {
        // An unknown source code leaves the kind empty, and an unknown currency code leaves the
        // currency empty.
        const auto source = store::profitSourceFromCode(q.integer(4));
        rows.append({q.integer(0), q.date(1), {}, q.money(2), store::currencyFromCode(q.integer(3)),
                     source ? store::profitSourceName(*source) : QString(), {}, {}});
    }
    return rows;
}

PageReader ProfitReport::reader(const Period &period)
{
    // The reader keeps a pointer to this report, which must outlive it; the period is copied into
    // it.
    return [this, period](const std::optional<LedgerRow> &after, int count) { return page(period, after, count); };
}

PeriodSums ProfitReport::sums(const Period &period)
{
    // The first column says what a row is: 0 profit by source and currency, 1 the incomes,
    // 2 the expenses.
    store::Query q(m_db, QStringLiteral("select 0, idNote, idVal, sum(Pech) from pech "
                                        "where Data >= :from1 and Data <= :to1 group by idNote, idVal "
                                        "union all select 1, 0, 1, sum(Suma) from prihodi "
                                        "where Data >= :from2 and Data <= :to2 "
                                        "union all select 2, 0, 1, sum(Suma) from expenses "
                                        "where Data >= :from3 and Data <= :to3"));
    // Each of the three parts has its own placeholder names, and all are bound here from the same
    // period.
    for (const QString &n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        q.bind(QStringLiteral(":from") + n, period.from).bind(QStringLiteral(":to") + n, period.to);
    q.exec();
    // A part with no result row keeps its default: no profit lines, or empty incomes and expenses.
    PeriodSums sums;
    while (q.next()) {
        // sum() over no matching rows is null, so a null leaves incomes or expenses empty rather
        // than 0.
        const bool empty = q.isNull(3);
        switch (q.integer(0)) {
        case 0: {
            const auto source = store::profitSourceFromCode(q.integer(1));
            const auto currency = store::currencyFromCode(q.integer(2));
            if (source && currency && !empty) // rows of no known source or currency belong to no line
                sums.profit.append({*source, *currency, q.money(3)});
            break;
        }
        case 1:
            if (!empty)
                sums.incomes = q.money(3);
            break;
        case 2:
            if (!empty)
                sums.expenses = q.money(3);
            break;
        }
    }
    return sums;
}

} // namespace finance
