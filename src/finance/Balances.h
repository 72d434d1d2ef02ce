#pragma once

#include "core/Money.h"
#include "store/Currency.h"

#include <functional>

namespace finance {

// What a ledger holds in each currency, over all its rows (0 where it has none).
struct Balances
{
    core::Money leva;
    core::Money usd;
    core::Money eur;

    core::Money of(store::Currency currency) const;
    // Each currency's balance as `balance` reads it.
    static Balances read(const std::function<core::Money(store::Currency)> &balance);

    bool operator==(const Balances &) const = default;
};

} // namespace finance
