/*
 * Picks a balance by currency, and fills all three by calling a reader once per currency, in leva,
 * dollar, euro order.
 */
#include "finance/Balances.h"

namespace finance {

core::Money Balances::of(store::Currency currency) const
{
    switch (currency) {
    case store::Currency::Leva: return leva;
    case store::Currency::Usd: return usd;
    case store::Currency::Eur: return eur;
    }
    // Reached only for a value outside the three enumerators, and gives a zero Money.
    return {};
}

Balances Balances::read(const std::function<core::Money(store::Currency)> &balance)
{
    return {balance(store::Currency::Leva), balance(store::Currency::Usd), balance(store::Currency::Eur)};
}

} // namespace finance
