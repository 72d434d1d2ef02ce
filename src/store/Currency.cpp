#include "store/Currency.h"

#include <QByteArray>

namespace store {

std::optional<Currency> currencyFromCode(qint64 value)
{
    if (value < code(Currency::Leva) || value > code(Currency::Eur))
        return std::nullopt;
    return static_cast<Currency>(value);
}

QString currencySign(Currency currency)
{
    switch (currency) {
    case Currency::Leva: return QStringLiteral("лв.");
    case Currency::Usd: return QStringLiteral("USD");
    case Currency::Eur: return QStringLiteral("EUR");
    }
    return {};
}

QList<Currency> offeredCurrencies(bool localCurrencyOnly)
{
    if (localCurrencyOnly)
        return {Currency::Leva};
    return {Currency::Leva, Currency::Usd, Currency::Eur};
}

char *toString(Currency currency)
{
    const char *name = "?";
    switch (currency) {
    case Currency::Leva: name = "Leva"; break;
    case Currency::Usd: name = "Usd"; break;
    case Currency::Eur: name = "Eur"; break;
    }
    const QByteArray text = QByteArray(name) + '(' + QByteArray::number(code(currency)) + ')';
    return qstrdup(text.constData());
}

} // namespace store
