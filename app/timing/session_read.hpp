#pragma once
// A session as the Timer page takes it to make it current: its solves as the store gives them
// and the statistics of their effective times. The page reads one on the UI thread when the
// user picks a session; an import reads the session it made on its own thread, and the page
// only takes it.

#include <cstdint>
#include <vector>

#include "session/session_stats.hpp"
#include "storage/store.hpp"

namespace tarvolen {

struct SessionRead {
    std::vector<StoredSolve> solves;  // by end time, then id
    SessionStats stats;               // with its standard deviation worked out
};

StoreResult<SessionRead> read_session(Store& store, std::int64_t session_id);
// The best of every window size over a session, for one that is not current.
StoreResult<WindowValues> read_session_bests(Store& store, std::int64_t session_id);

}  // namespace tarvolen
