/*
 * Runs an import and its read back, either on the caller's thread or on the thread an ImportRun
 * starts. The store calls the read back from inside its import, so a stop there still undoes
 * everything. Progress, cancel and the reading-back flag are atomics shared with the UI thread;
 * the outcome travels through the future.
 */
#include "app/timing/import_run.hpp"

#include <pthread.h>

#include <chrono>

namespace tarvolen {

ImportOutcome import_with_read_back(Store& store, const CsTimerExport& exported, std::int64_t created_at,
                                    ImportProgress* progress, std::atomic<bool>* reading_back,
                                    const FiguresMaker& make_figures) {
    const auto asked_to_stop = [progress] { return progress && progress->cancel.load(std::memory_order_relaxed); };
    ImportOutcome outcome{ImportReport{}, std::nullopt, {}};
    // A session that cannot be read has its error kept in the outcome and is not returned, so it
    // does not undo the import; a cancel is returned and does.
    const auto read_back = [&](const ImportReport& report) -> StoreResult<void> {
        if (report.sessions.empty()) return {};
        if (reading_back) reading_back->store(true, std::memory_order_relaxed);
        outcome.first = read_session(store, report.sessions.front().id);
        if (make_figures && *outcome.first) {
            if (asked_to_stop()) return std::unexpected(StoreError::cancelled());
            SessionRead& read = **outcome.first;
            read.figures = make_figures(read.solves, read.stats);
        }
        for (std::size_t i = 1; i < report.sessions.size(); ++i) {
            if (asked_to_stop()) return std::unexpected(StoreError::cancelled());
            outcome.other_bests.emplace_back(report.sessions[i].id, read_session_bests(store, report.sessions[i].id));
        }
        return {};
    };
    outcome.report = store.import_cstimer(exported, created_at, progress, read_back);
    // After an undone import, whatever was read back describes sessions that are not stored, so it
    // is dropped.
    if (!outcome.report) {
        outcome.first.reset();
        outcome.other_bests.clear();
    }
    return outcome;
}

ImportRun::ImportRun(std::string database, CsTimerExport exported, std::int64_t created_at,
                     FiguresMaker make_figures)
    : exported_(std::move(exported)),
      total_(export_solve_count(exported_)),
      make_figures_(std::move(make_figures)),
      outcome_(std::async(std::launch::async, [this, database = std::move(database), created_at] {
          return run(database, created_at);
      })) {}

// Cancelling first keeps the wait short. Once the result has been taken the future is no longer
// valid, and waiting on it is not allowed.
ImportRun::~ImportRun() {
    cancel();
    if (outcome_.valid()) outcome_.wait();
}

ImportOutcome ImportRun::run(const std::string& database, std::int64_t created_at) {
    ::pthread_setname_np(::pthread_self(), "csTimer import");
    // The connection goes (folding the import's log into the file) before the end is told.
    auto store = Store::open(database);
    if (!store) return ImportOutcome{std::unexpected(std::move(store.error())), std::nullopt, {}};
    return import_with_read_back(*store, exported_, created_at, &progress_, &reading_back_, make_figures_);
}

// After this has given an outcome, neither it nor wait() may be called again.
std::optional<ImportOutcome> ImportRun::take_result() {
    if (outcome_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return wait();
}

ImportOutcome ImportRun::wait() { return outcome_.get(); }

}  // namespace tarvolen
