#pragma once

#include "finance/ExchangeRates.h"

namespace store { class Database; }

namespace finance {

// The services of money matters, made once by the program and handed to its screens.
class Services
{
public:
    explicit Services(store::Database &db);
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    ExchangeRates rates;
};

} // namespace finance
