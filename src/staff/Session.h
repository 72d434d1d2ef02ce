#pragma once

#include "staff/Right.h"

#include <QString>

namespace staff {

// Who is working and what the program knows about this run, shared by every screen and
// service that needs it (passed by reference, never looked up).
struct Session
{
    qint64 clerkId = 0;
    QString clerkName = {};
    QString rights = {}; // the clerk's rights string, as stored
    int firstUseMonth = 0; // "FirstTimeMonth" and "FirstTimeYear": the earliest salary period
    int firstUseYear = 0;
    bool zorvina = false; // the brand-specific fields of the reception and report screens

    bool allows(Right right) const { return hasRight(rights, right); }
};

} // namespace staff
