#pragma once

#include "invoicing/BankAccounts.h"
#include "invoicing/Invoices.h"
#include "invoicing/UninvoicedPayments.h"

namespace core { class Clock; }
namespace stock { class Services; }
namespace store {
class Database;
class WorkstationSettings;
} // namespace store

namespace invoicing {

// The services of invoicing, made once by the program and handed to its screens. The
// client register (the firm chooser of the header) is reached through it.
class Services
{
public:
    Services(store::Database &db, const core::Clock &clock, store::WorkstationSettings &workstation,
             stock::Services &stock);
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    Invoices invoices;
    BankAccounts banks;
    UninvoicedPayments payments;
    stock::Services &stock;
};

} // namespace invoicing
