#include "finance/Services.h"

namespace finance {

Services::Services(store::Database &db)
    : rates(db)
{
}

} // namespace finance
