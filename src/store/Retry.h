#pragma once

#include "store/DbError.h"

#include <type_traits>

namespace store {

class Database;

// How many times at the most one business event is run.
inline constexpr int kEventAttempts = 5;

namespace detail {
// After a failed attempt: pauses a little (longer after each attempt) and says yes when
// the event may run again.
bool pauseBeforeRetry(const Database &db, const DbError &failure, int attempt);
} // namespace detail

// Runs one whole business event, and runs it again when it lost a race with another
// workstation's (DbError::isRetryable(): busy, a serialization failure, a deadlock), up
// to kEventAttempts times with a short pause that grows. `event` opens its own outermost
// Transaction, so that each attempt starts afresh; any other failure, and the last
// one, reach the caller. Inside an outer transaction it runs once: a failure there has
// spoilt the outer event, which is the one to run again.
template<typename Event>
std::invoke_result_t<Event &> retryOnConflict(Database &db, Event &&event)
{
    for (int attempt = 1;; ++attempt) {
        try {
            return event();
        } catch (const DbError &failure) {
            if (!detail::pauseBeforeRetry(db, failure, attempt))
                throw;
        }
    }
}

} // namespace store
