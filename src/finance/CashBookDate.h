#pragma once

#include "core/Result.h"

#include <QDate>

namespace store { class Database; }

namespace finance {

// The cash book is kept in date order: posting by hand is refused while its newest row is
// dated after today, which happens when a workstation's clock has been set back.
core::Result<void> checkCashBookDate(store::Database &db, const QDate &today);

} // namespace finance
