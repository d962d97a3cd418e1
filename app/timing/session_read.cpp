#include "app/timing/session_read.hpp"

#include <utility>

#include "app/timing/effective_time.hpp"

namespace tarvolen {

StoreResult<SessionRead> read_session(Store& store, std::int64_t session_id) {
    auto solves = store.solves(session_id);
    if (!solves) return std::unexpected(std::move(solves.error()));
    SessionRead read{std::move(*solves), {}, nullptr};
    read.stats.assign(effective_times(read.solves));
    // Worked out once a change; here, rather than in the first frame that shows it.
    (void)read.stats.standard_deviation();
    return read;
}

StoreResult<WindowValues> read_session_bests(Store& store, std::int64_t session_id) {
    auto solves = store.solves(session_id);
    if (!solves) return std::unexpected(std::move(solves.error()));
    return SessionStats(effective_times(*solves)).bests();
}

}  // namespace tarvolen
