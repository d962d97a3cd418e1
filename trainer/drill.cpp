/*
 * Runs a drill as a state machine held in `phase`. Turns go to the guide until it has no pending
 * moves, which starts inspection; the next turn starts the solve at 0 ms. From that turn on, each
 * one is tested against the goal, and finish hands out the result and moves the phase to Done,
 * where further turns are ignored. The goal and the cross solution are both judged on the state as
 * seen in the setup's hold.
 */
#include "trainer/drill.hpp"

#include <algorithm>
#include <utility>

#include "analysis/cross_table.hpp"
#include "analysis/recognition.hpp"
#include "cube-core/invariant.hpp"
#include "session/turn_time.hpp"

namespace tarvolen {

std::expected<Drill, SolveError> Drill::create(DrillSetup setup, const CubieCube& current,
                                               CubeSolver& solver) {
    if (setup.relative) {
        // The guide is built before `setup` is moved into the drill below. This branch needs no
        // solver and returns no error.
        Guide guide = Guide::with_moves(setup.moves, current);
        return Drill{std::move(setup), std::nullopt, Guiding{std::move(guide)}};
    }
    auto guide = Guide::create(setup.moves, current, solver);
    if (!guide) return std::unexpected(std::move(guide.error()));
    return Drill{std::move(setup), std::nullopt, Guiding{std::move(*guide)}};
}

std::optional<Moves> cross_solution(const DrillSetup& setup, const CubieCube& state) {
    if (setup.drill_case.kind != CaseKind::Cross) return std::nullopt;
    return CrossTable::solve(state.facelets_in(setup.orientation));
}

std::optional<Moves> cross_solution(const Drill& drill, const CubieCube& state) {
    return cross_solution(drill.setup, state);
}

bool Drill::goal_reached(const CubieCube& state) const {
    const CubieCube s = state.facelets_in(setup.orientation);
    switch (setup.drill_case.kind) {
        case CaseKind::Cross:
            return CrossTable::placement(s) == CrossPlacement{{8, 10, 12, 14}};
        case CaseKind::Oll:
            return f2l_solved(s) && last_layer_oriented(s);
        case CaseKind::Pll:
            return s.is_solved();
    }
    return false;
}

std::optional<DrillResult> Drill::on_turn(TurnAmount amount, Face face,
                                          std::optional<std::uint32_t> cube_time,
                                          std::optional<Instant> instant, const CubieCube& after) {
    if (auto* guiding = std::get_if<Guiding>(&phase)) {
        guiding->guide.on_turn(Move{amount, face}, after);
        if (!guiding->guide.pending.empty()) return std::nullopt;
        // The turn that completes the setup only starts the clock; the goal is not tested on it.
        phase = Inspecting{instant.value_or(monotonic_now())};
        // The qualified name is needed because the member of the same name hides the free
        // function.
        cross_solution = tarvolen::cross_solution(*this, after);
        return std::nullopt;
    }
    if (auto* inspecting = std::get_if<Inspecting>(&phase)) {
        const Instant t = instant.value_or(monotonic_now());
        const Instant start = inspecting->inspection_start;
        // Taking the later instant keeps recognition from going negative: a turn stamped 10 ms
        // before inspection began gives 0 ms.
        phase = Solving{{TimedMove{0, Move{amount, face}}}, cube_time, start, std::max(t, start)};
        return finish(after);
    }
    if (auto* solving = std::get_if<Solving>(&phase)) {
        // Worked out from the moves so far, so it must come before the push.
        const std::uint32_t ms = next_turn_ms(solving->moves, solving->first_cube_time, cube_time,
                                              solving->solve_start, instant);
        solving->moves.push_back(TimedMove{ms, Move{amount, face}});
        return finish(after);
    }
    return std::nullopt;
}

std::optional<DrillResult> Drill::finish(const CubieCube& state) {
    // Tested before the phase, so an unreached goal returns none in any phase, while a reached
    // goal outside Solving is a broken invariant.
    if (!goal_reached(state)) return std::nullopt;
    auto* solving = std::get_if<Solving>(&phase);
    if (!solving) broken_invariant("only a running drill finishes");
    DrillResult result{std::move(solving->moves),
                       duration_to_ms(elapsed(solving->inspection_start, solving->solve_start)), 0,
                       setup.drill_case, false};
    // The first turn is at 0, so the last stamp is the whole execution: turns at 0, 400 and 950
    // give 950. It is read from the result because the phase's list has been moved out.
    result.execution_ms = result.moves.empty() ? 0 : result.moves.back().ms;
    // Destroys the Solving value that `solving` points to, so the result must be filled first.
    phase = Done{};
    return result;
}

std::optional<DrillResult> Drill::skip() {
    std::optional<DrillResult> result;
    if (std::holds_alternative<Inspecting>(phase)) {
        result = DrillResult{{}, std::nullopt, std::nullopt, setup.drill_case, true};
    } else if (auto* solving = std::get_if<Solving>(&phase)) {
        // Keeps the turns made and the recognition time; without an execution time the attempt has
        // no total.
        result =
            DrillResult{std::move(solving->moves),
                        duration_to_ms(elapsed(solving->inspection_start, solving->solve_start)),
                        std::nullopt, setup.drill_case, true};
    }
    // Also ends a drill that is still guiding, which gives no result.
    phase = Done{};
    return result;
}

}  // namespace tarvolen
