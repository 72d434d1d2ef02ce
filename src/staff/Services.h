#pragma once

#include "staff/ClerkRegister.h"
#include "staff/Payroll.h"

namespace core { class Clock; }
namespace store { class Database; }

namespace staff {

struct Session;

// The services of the staff and their pay, made once by the program and handed to its
// screens.
class Services
{
public:
    Services(store::Database &db, const core::Clock &clock, const Session &session);
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    ClerkRegister clerks;
    Payroll payroll;
};

} // namespace staff
