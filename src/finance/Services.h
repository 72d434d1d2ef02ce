#pragma once

#include "finance/AccountBook.h"
#include "finance/CashBook.h"
#include "finance/ExchangeRates.h"
#include "finance/ProfitReport.h"
#include "finance/TypedLedger.h"

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace finance {

// The services of money matters, made once by the program and handed to its screens.
class Services
{
public:
    Services(store::Database &db, const core::Clock &clock, const staff::Session &session);
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    ExchangeRates rates;
    CashBook cashBook;
    AccountBook suppliers;
    AccountBook clients;
    TypedLedger expenses;
    TypedLedger incomes;
    ProfitReport profit;
};

} // namespace finance
