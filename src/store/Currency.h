#pragma once

#include "core/CodeTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace store {

// `idVal` (and `ipVal`, `opVal`, `idCur`): the currency of an amount. The numbers are
// stored; rates of the day are leva for one unit.
enum class Currency {
    Leva = 1, // the local currency
    Usd = 2,
    Eur = 3,
};

// The text is the sign an amount is shown with.
inline constexpr auto kCurrencyCodes = core::codeTable<Currency>({
    {Currency::Leva, 1, "Leva", {u"лв."}},
    {Currency::Usd, 2, "Usd", {u"USD"}},
    {Currency::Eur, 3, "Eur", {u"EUR"}},
});

// Empty for a null column or a number that is not a currency.
inline std::optional<Currency> currencyFromCode(qint64 value) { return kCurrencyCodes.fromCode(value); }
constexpr int code(Currency currency) { return int(kCurrencyCodes.codeOf(currency)); }

inline QString currencySign(Currency currency) { return kCurrencyCodes.textOf(currency); }

// The currencies a picker offers, in order (its position + 1 is the code): leva alone
// while the program keeps the local currency only.
QList<Currency> offeredCurrencies(bool localCurrencyOnly);

// Lets QCOMPARE print currencies by name.
inline char *toString(Currency currency) { return kCurrencyCodes.toString(currency); }

} // namespace store
