#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "finance/Balances.h"
#include "finance/LedgerModel.h"
#include "finance/Period.h"
#include "store/Currency.h"

#include <QStringList>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace finance {

// A movement of cash typed by hand.
struct CashEntryForm
{
    int kind = 0; // the position in CashBook::kinds(): the first takes money out
    std::optional<core::Money> amount;
    store::Currency currency = store::Currency::Leva;
    QString ground;
};

// The cash book (`kasa`): its rows by the period, what the cash box holds in each
// currency, and the movements entered by hand.
class CashBook
{
public:
    CashBook(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // What a movement typed by hand may be: money out of the cash box, then money in.
    static QStringList kinds();
    static LedgerModel::Columns columns();

    QList<LedgerRow> page(const Period &period, const std::optional<LedgerRow> &after, int count);
    PageReader reader(const Period &period);

    // Over the whole book, not only a period.
    Balances balances();

    // One `kasa` row dated now, by the clerk at work: −amount for the first kind, else
    // +amount, with the ground typed. Asks first (the row cannot be deleted afterwards);
    // refused while the book's newest row is dated after today.
    core::Result<void> record(const CashEntryForm &form, const core::Answers &answers);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace finance
