#pragma once
// A confirmed csTimer import running on a thread of its own, through a store connection of
// its own, so that the window keeps drawing while it runs. The export goes in as one
// transaction: all of it, or nothing (a failure, a cancel or a killed program leave the
// database as it was). Before the commit the run reads back what the page will show, the
// first imported session with its statistics (and what the Statistics page shows of it, when
// given the maker) and the other imported sessions' bests, so that the pages only take them. The UI thread reads how far it got, may cancel it (until the
// commit), and takes its result once it has ended. A run that goes before it has ended is
// cancelled and its thread joined: the import stops at its next solve and undoes itself.
//
// While a run is under way no other operation of the program writes the store (the app
// shell holds its messages back, see AppState::handle_message), so the run never waits for
// the program itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/timing/session_read.hpp"
#include "storage/cstimer_import.hpp"
#include "storage/store.hpp"

namespace tarvolen {

// What an import ends with: the store's report and what was read back before its commit. A
// read back that failed is its error; the import stays stored, as when the page reads a
// session itself and fails.
struct ImportOutcome {
    StoreResult<ImportReport> report;
    // The first imported session; none when the import made no session.
    std::optional<StoreResult<SessionRead>> first;
    // The other imported sessions' bests, by session id, in import order.
    std::vector<std::pair<std::int64_t, StoreResult<WindowValues>>> other_bests;
};

// The import into `store` with its read back; `reading_back`, when given, is set once the
// solves are in and the reading of the imported sessions begins. With `make_figures` the
// first session's figures are made from what was read back, before the commit.
ImportOutcome import_with_read_back(Store& store, const CsTimerExport& exported, std::int64_t created_at,
                                    ImportProgress* progress = nullptr, std::atomic<bool>* reading_back = nullptr,
                                    const FiguresMaker& make_figures = {});

class ImportRun {
  public:
    ImportRun(std::string database, CsTimerExport exported, std::int64_t created_at, FiguresMaker make_figures = {});
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;
    ~ImportRun();

    std::size_t done() const { return progress_.done.load(std::memory_order_relaxed); }
    std::size_t total() const { return total_; }
    // Every solve is in; the imported sessions are being read back.
    bool reading_back() const { return reading_back_.load(std::memory_order_relaxed); }
    void cancel() { progress_.cancel = true; }
    bool cancelled() const { return progress_.cancel.load(); }

    // The outcome once the import has ended, its thread joined; none while it runs.
    std::optional<ImportOutcome> take_result();
    // The same, waiting for the end (tests and benchmarks).
    ImportOutcome wait();

  private:
    ImportOutcome run(const std::string& database, std::int64_t created_at);

    const CsTimerExport exported_;
    const std::size_t total_;
    const FiguresMaker make_figures_;
    ImportProgress progress_;
    std::atomic<bool> reading_back_{false};
    std::future<ImportOutcome> outcome_;  // last: the thread starts once everything it reads is there
};

}  // namespace tarvolen
