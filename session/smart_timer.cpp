/*
 * Times a solve from the turns a smart cube reports. on_turn drives the phases: it feeds the guide
 * until the scramble is done, takes the next turn as the start of the solve and records turns
 * until the cube is solved. Each phase owns its data inside one variant, so whatever the next
 * phase needs is moved out before the variant is assigned.
 */
#include "session/smart_timer.hpp"

#include <utility>

#include "cube-core/invariant.hpp"
#include "session/turn_time.hpp"

namespace tarvolen {

SmartTimer::SmartTimer(Key, Guide guide, bool inspection, Clock clock)
    : phase_(Scrambling{std::move(guide)}), inspection_(inspection), clock_(clock) {}

std::expected<SmartTimer, SolveError> SmartTimer::create(Moves scramble, const CubieCube& current,
                                                         bool inspection, CubeSolver& solver,
                                                         Clock clock) {
    auto guide = Guide::create(std::move(scramble), current, solver);
    if (!guide) return std::unexpected(std::move(guide.error()));
    return std::expected<SmartTimer, SolveError>(std::in_place, Key{}, std::move(*guide),
                                                 inspection, clock);
}

std::optional<Solve> SmartTimer::on_turn(Move turn, std::optional<std::uint32_t> cube_time,
                                         std::optional<Instant> instant, const CubieCube& after) {
    if (auto* scrambling = std::get_if<Scrambling>(&phase_)) {
        scrambling->guide.on_turn(turn, after);
        if (scrambling->guide.pending.empty()) {
            // Assigning phase_ destroys the guide, so the scramble has to be taken out first.
            Moves scramble = std::move(scrambling->guide.scramble);
            phase_ = Inspecting{std::move(scramble), instant ? *instant : clock_()};
        }
        return std::nullopt;
    }
    if (auto* inspecting = std::get_if<Inspecting>(&phase_)) {
        const Instant now = instant ? *instant : clock_();
        std::optional<Duration> inspection;
        // Stays empty with inspection off, so the solve then gets neither an inspection time nor a
        // penalty from it.
        if (inspection_) inspection = elapsed(inspecting->start, now);
        Moves scramble = std::move(inspecting->scramble);
        // The first turn is recorded at 0 ms, so the solve's time counts from it. Both the cube's
        // clock and the host instant are kept as references for later turns.
        phase_ = Solving{std::move(scramble), {TimedMove{0, turn}}, cube_time, now, inspection};
        return finish_if_solved(after);
    }
    if (auto* solving = std::get_if<Solving>(&phase_)) {
        // The time is worked out before the turn is appended, so `moves` holds just the earlier
        // turns here.
        const std::uint32_t ms = next_turn_ms(solving->moves, solving->first_cube_time, cube_time,
                                              solving->start, instant);
        solving->moves.push_back(TimedMove{ms, turn});
        return finish_if_solved(after);
    }
    return std::nullopt;  // finished: later turns are ignored
}

std::optional<Solve> SmartTimer::finish_if_solved(const CubieCube& after) {
    // Runs after the turn is recorded, so the solving turn is part of the solve.
    if (!after.is_solved()) return std::nullopt;
    auto* solving = std::get_if<Solving>(&phase_);
    if (!solving) broken_invariant("only a solve finishes");
    Solve solve;
    solve.scramble = std::move(solving->scramble);
    // The time is that of the last turn, not of a clock read now: turns at 0, 450 and 900 ms give
    // 900. It must be read before the turns are moved out below.
    solve.time_ms = solving->moves.empty() ? 0 : solving->moves.back().ms;
    solve.moves_lost = solving->moves_lost;
    if (!solving->moves_lost) solve.moves = std::move(solving->moves);
    if (solving->inspection) {
        solve.inspection_ms = duration_to_ms(*solving->inspection);
        solve.penalty = inspection_penalty(*solving->inspection);
    }
    // This destroys the Solving data, so `solving` must not be used afterwards.
    phase_ = Finished{};
    return solve;
}

std::optional<Duration> SmartTimer::inspection_elapsed(Instant now) const {
    const auto* inspecting = std::get_if<Inspecting>(&phase_);
    if (!inspecting || !inspection_) return std::nullopt;
    return elapsed(inspecting->start, now);
}

std::optional<Duration> SmartTimer::solving_elapsed(Instant now) const {
    const auto* solving = std::get_if<Solving>(&phase_);
    if (!solving) return std::nullopt;
    // Measured on the host's instants, while the final time comes from the last recorded turn, so
    // the two can differ.
    return elapsed(solving->start, now);
}

void SmartTimer::mark_moves_lost() {
    // Outside a solve this does nothing, and a new solve starts with the flag off.
    if (auto* solving = std::get_if<Solving>(&phase_)) solving->moves_lost = true;
}

}  // namespace tarvolen
