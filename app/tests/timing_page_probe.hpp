#pragma once
// TimingPageProbe: how tests and benchmarks set up a Timer page case that the page's own
// operations would take long or a real cube to reach (a smart timer part-way through a
// scramble, a shown solve, a failure line, a session of thousands of rows without the store
// behind them). It hands out the page's fields as they are, and its own steps (a solve saved
// without timing it, say); nothing in the program uses it.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/timing/timing_page.hpp"

namespace tarvolen {

struct TimingPageProbe {
    TimingPage& page;

    Store& store() { return page.store_; }
    std::vector<Session>& sessions() { return page.sessions_; }
    std::size_t& current() { return page.current_; }
    std::vector<StoredSolve>& solves() { return page.solves_; }
    Moves& scramble() { return page.scramble_; }
    TimerPhase& phase() { return page.phase_; }
    std::optional<std::int64_t>& shown_solve() { return page.shown_solve_; }
    std::optional<LastRecords>& last_records() { return page.last_records_; }
    OtherBests& other_bests() { return page.other_bests_; }
    std::optional<std::string>& status() { return page.status_; }
    std::optional<std::string>& import_notice() { return page.import_notice_; }
    std::optional<Dialog>& delete_dialog() { return page.delete_dialog_; }
    std::uint64_t& revision() { return page.revision_; }
    std::int64_t& delete_solve_id() { return page.delete_solve_id_; }
    std::optional<vorla::WidgetId>& clock() { return page.clock_; }
    bool& solve_saved() { return page.solve_saved_; }
    bool& new_best_saved() { return page.new_best_saved_; }

    // The page's own steps, which only its operations take in the program.
    void save_solve(Solve solve, SolveSource source, std::optional<std::string> device) {
        page.save_solve(std::move(solve), source, std::move(device));
    }
    void refresh_stats() { page.refresh_stats(); }
    std::expected<void, StoreError> refresh_session_bests(std::int64_t session_id) {
        return page.refresh_session_bests(session_id);
    }
    void guide_to_scramble(const CubieCube& state) { page.guide_to_scramble(state); }
    void mark_moves_lost() { page.mark_moves_lost(); }
    std::string_view prompt() const { return page.prompt(); }
};

}  // namespace tarvolen
