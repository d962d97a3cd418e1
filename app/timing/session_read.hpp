#pragma once
// A session as the Timer page takes it to make it current: its solves as the store gives them
// and the statistics of their effective times. The page reads one on the UI thread when the
// user picks a session; an import reads the session it made on its own thread, with what the
// Statistics page shows of it, and the page only takes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "session/session_stats.hpp"
#include "storage/store.hpp"

namespace tarvolen {

// What the Statistics page shows of a session (app/statistics/session_figures.hpp). The Timer
// page only carries it, from the import's thread to that page, which the app shell joins.
struct SessionFigures;
// Makes it on the calling thread from a session's solves and their statistics.
using FiguresMaker =
    std::function<std::shared_ptr<SessionFigures>(std::span<const StoredSolve>, const SessionStats&)>;

struct SessionRead {
    std::vector<StoredSolve> solves;  // by end time, then id
    SessionStats stats;               // with its standard deviation worked out
    std::shared_ptr<SessionFigures> figures;  // made beside the read when it was given a maker
};

StoreResult<SessionRead> read_session(Store& store, std::int64_t session_id);
// The best of every window size over a session, for one that is not current.
StoreResult<WindowValues> read_session_bests(Store& store, std::int64_t session_id);

}  // namespace tarvolen
