#pragma once

#include "core/Money.h"
#include "finance/LedgerModel.h"
#include "finance/Period.h"
#include "store/Currency.h"
#include "store/ProfitSource.h"

#include <QList>
#include <optional>

namespace store { class Database; }

namespace finance {

// What the ledgers add up to over a period: the profit of each source in each currency,
// the additional incomes and the expenses. A sum over no rows is empty, not 0.
struct PeriodSums
{
    struct Profit
    {
        store::ProfitSource source = store::ProfitSource::PartsSale;
        store::Currency currency = store::Currency::Leva;
        core::Money amount;

        bool operator==(const Profit &) const = default;
    };

    QList<Profit> profit;
    std::optional<core::Money> incomes;
    std::optional<core::Money> expenses; // positive, as the entries are kept

    bool operator==(const PeriodSums &) const = default;
};

// The daily profit rows (`pech`) by the period, and the period's sums.
class ProfitReport
{
public:
    explicit ProfitReport(store::Database &db);

    static LedgerModel::Columns columns();

    QList<LedgerRow> page(const Period &period, const std::optional<LedgerRow> &after, int count);
    PageReader reader(const Period &period);

    // In one statement.
    PeriodSums sums(const Period &period);

private:
    store::Database &m_db;
};

} // namespace finance
