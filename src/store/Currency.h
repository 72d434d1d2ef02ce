#pragma once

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

// Empty for a null column or a number that is not a currency.
std::optional<Currency> currencyFromCode(qint64 value);
constexpr int code(Currency currency) { return static_cast<int>(currency); }

// How an amount's currency is shown: "лв.", "USD", "EUR".
QString currencySign(Currency currency);

// The currencies a picker offers, in order (its position + 1 is the code): leva alone
// while the program keeps the local currency only.
QList<Currency> offeredCurrencies(bool localCurrencyOnly);

// Lets QCOMPARE print currencies by name.
char *toString(Currency currency);

} // namespace store
