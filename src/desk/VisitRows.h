#pragma once

#include "desk/Contracts.h"

namespace store { class Query; }

// How the desk reads visits, for the contracts desk and the schedule alike.
namespace desk::visitrows {

// "select … from HomeVisit v left join clerks k on k.id = v.idClerk ", to be followed by
// the conditions and the order.
const QString &select();
Visit read(const store::Query &q);

} // namespace desk::visitrows
