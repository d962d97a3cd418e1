#pragma once
// A confirmed csTimer import running on a thread of its own, through a store connection of
// its own, so that the window keeps drawing while it runs. The export goes in as one
// transaction: all of it, or nothing (a failure, a cancel or a killed program leave the
// database as it was). The UI thread reads how far it got, may cancel it, and takes its
// result once it has ended. A run that goes before it has ended is cancelled and its thread
// joined: the import stops at its next solve and undoes itself.
//
// While a run is under way no other operation of the program writes the store (the app
// shell holds its messages back, see AppState::handle_message), so the run never waits for
// the program itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "storage/cstimer_import.hpp"
#include "storage/store.hpp"

namespace tarvolen {

class ImportRun {
  public:
    ImportRun(std::string database, CsTimerExport exported, std::int64_t created_at);
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;
    ~ImportRun();

    std::size_t done() const { return progress_.done.load(std::memory_order_relaxed); }
    std::size_t total() const { return total_; }
    void cancel() { progress_.cancel = true; }
    bool cancelled() const { return progress_.cancel.load(); }

    // The result once the import has ended, its thread joined; none while it runs.
    std::optional<StoreResult<ImportReport>> take_result();
    // The same, waiting for the end (tests and benchmarks).
    StoreResult<ImportReport> wait();

  private:
    void run(std::string database, std::int64_t created_at);

    const CsTimerExport exported_;
    const std::size_t total_;
    ImportProgress progress_;
    std::optional<StoreResult<ImportReport>> result_;  // written by the thread before `ended_`
    std::atomic<bool> ended_{false};
    std::thread thread_;  // last: it starts once everything it reads is there
};

}  // namespace tarvolen
