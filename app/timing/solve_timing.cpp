// Timing a solve on the Timer page: choosing the timer, the scramble guide, smart-cube turns,
// keyboard keys, new scrambles and storing the finished solve with its records.

#include <algorithm>
#include <utility>

#include "app/timing/timing_page.hpp"

namespace tarvolen {

// A link with a known cube state keeps a smart timer already in place, so a solve under way is not
// thrown away. A link without a state puts any other phase, a smart timer included, back to
// waiting. With no link the key timer is made only when there is none, so a repeated call leaves a
// running one alone.
void TimingPage::on_link(bool linked, const std::optional<CubieCube>& state) {
    if (linked && state) {
        if (!smart()) guide_to_scramble(*state);
    } else if (linked) {
        if (!std::holds_alternative<WaitingForCube>(phase_)) phase_ = WaitingForCube{};
    } else if (!keyboard()) {
        phase_ = KeyTimer(scramble_, session_inspection());
    }
}

// Builds a fresh timer from the state to scramble_ and drops whatever phase was there. On failure
// the page waits, and on_turn ignores turns until a later state brings it back here.
void TimingPage::guide_to_scramble(const CubieCube& state) {
    auto timer = SmartTimer::create(scramble_, state, session_inspection(), *sources_.solver,
                                    sources_.monotonic);
    if (timer) {
        phase_ = std::move(*timer);
        return;
    }
    status_ = "cannot lead to the scramble: " + format_moves(scramble_);
    phase_ = WaitingForCube{};
}

// Returns true only when this turn ended a solve, even if storing it failed. next_scramble
// replaces the phase that timer points into, so timer must not be used after it.
bool TimingPage::on_turn(Face face, TurnAmount amount, std::optional<std::uint32_t> cube_time,
                         std::optional<Instant> instant, const CubieCube& after,
                         std::optional<std::string> device) {
    SmartTimer* timer = smart();
    if (!timer) return false;
    // Read before the timer takes the turn, which may change its phase: only the step from
    // scrambling to inspecting hides the last solve's card.
    const bool was_scrambling = std::holds_alternative<SmartTimer::Scrambling>(timer->phase());
    auto solve = timer->on_turn(Move{amount, face}, cube_time, instant, after);
    if (was_scrambling && std::holds_alternative<SmartTimer::Inspecting>(timer->phase()))
        shown_solve_.reset();
    if (!solve) return false;
    save_solve(std::move(*solve), SolveSource::SmartCube, std::move(device));
    next_scramble(after);
    return true;
}

void TimingPage::on_cube_state(const CubieCube& state) {
    if (keyboard()) return;
    const SmartTimer* timer = smart();
    // A whole state arriving mid-solve must not restart the timer, so the solve goes on with its
    // moves marked lost. In any other phase the guide starts again from the reported state.
    if (timer && std::holds_alternative<SmartTimer::Solving>(timer->phase())) {
        mark_moves_lost();
        return;
    }
    guide_to_scramble(state);
}

void TimingPage::mark_moves_lost() {
    if (SmartTimer* timer = smart()) timer->mark_moves_lost();
}

void TimingPage::on_space_down(Instant now) {
    KeyTimer* timer = keyboard();
    if (!timer) return;
    // Taken before press changes the state, so that the card is hidden only by a press on an idle
    // timer.
    const bool was_idle = timer->state() == KeyTimer::State::Idle;
    auto solve = timer->press(now);
    if (!solve && was_idle) shown_solve_.reset();
    after_keyboard_solve(std::move(solve));
}

void TimingPage::on_space_up(Instant now) {
    if (KeyTimer* timer = keyboard()) timer->release(now);
}

void TimingPage::on_key_down(Instant now) {
    if (KeyTimer* timer = keyboard()) after_keyboard_solve(timer->stop(now));
}

void TimingPage::after_keyboard_solve(std::optional<Solve> solve) {
    if (!solve) return;
    save_solve(std::move(*solve), SolveSource::Keyboard, std::nullopt);
    next_scramble(std::nullopt);
}

void TimingPage::start_over(const std::optional<CubieCube>& state) {
    if (KeyTimer* timer = keyboard()) {
        timer->reset();
    } else if (state) {
        guide_to_scramble(*state);
    }
}

// The new scramble is set first because guide_to_scramble reads it. With neither a key timer nor a
// state the phase stays as it was.
void TimingPage::next_scramble(const std::optional<CubieCube>& state) {
    scramble_ = sources_.scramble();
    if (KeyTimer* timer = keyboard()) {
        timer->set_scramble(scramble_);
    } else if (state) {
        guide_to_scramble(*state);
    }
}

void TimingPage::save_solve(Solve solve, SolveSource source, std::optional<std::string> device) {
    StoredSolve row;
    row.ended_at = millis_since_1970(sources_.wall_clock());
    row.scramble = std::move(solve.scramble);
    row.moves = PackedTimedMoves(solve.moves);
    row.inspection_ms = solve.inspection_ms;
    row.time_ms = solve.time_ms;
    row.penalty = solve.penalty;
    row.source = source;
    row.device = std::move(device);

    // The store comes first: if it fails, the solves, statistics and records stay unchanged and
    // only status_ tells of it.
    auto id = store_.add_solve(current_session().id, row);
    if (!id) {
        status_ = "the solve (" + solve.result().format() + ") could not be saved: " +
                 id.error().format();
        return;
    }
    row.id = *id;
    // Statistics and solves_ grow together, since the solves list looks up averages by solve
    // index. The time is taken before row is moved away.
    stats_.push(effective_time(row));
    solves_.push_back(std::move(row));
    auto records = stats_.new_records(other_bests_);
    keep_bests(current_session().id, stats_.bests());

    ++revision_;
    solve_saved_ = true;
    if (std::any_of(records.begin(), records.end(), [](const NewRecord& r) { return r.overall; }))
        new_best_saved_ = true;
    // Moves the records out, so the search for an overall best has to come before it.
    last_records_ = LastRecords{*id, std::move(records)};
    shown_solve_ = *id;
}

}  // namespace tarvolen
