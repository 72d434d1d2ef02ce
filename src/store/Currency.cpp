/*
 * Offers leva alone when only the local currency is kept, otherwise every currency in the code
 * table.
 */
#include "store/Currency.h"

namespace store {

QList<Currency> offeredCurrencies(bool localCurrencyOnly)
{
    if (localCurrencyOnly)
        return {Currency::Leva};
    const auto all = kCurrencyCodes.values();
    return QList<Currency>(all.begin(), all.end());
}

} // namespace store
