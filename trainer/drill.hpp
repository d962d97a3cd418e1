#pragma once
// One timed attempt at a case on a followed cube: guided through the setup, then recognition
// from reaching it to the first turn, then execution until the case is done in the hold.

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/drill_setup.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/solve.hpp"
#include "session/clock.hpp"
#include "session/guide.hpp"
#include "session/solve_time.hpp"
#include "trainer/drill_result.hpp"

namespace tarvolen {

struct Guiding {
    Guide guide;
};
struct Inspecting {
    Instant inspection_start;
};
struct Solving {
    std::vector<TimedMove> moves;
    std::optional<std::uint32_t> first_cube_time;  // the cube's own clock at the first turn
    Instant inspection_start;
    Instant solve_start;
};
struct Done {};

using DrillPhase = std::variant<Guiding, Inspecting, Solving, Done>;

struct Drill {
    DrillSetup setup;
    // For cross drills, an optimal cross solution of the state the setup reached, in the drill
    // frame (cross face as D); none before that and for OLL and PLL drills.
    std::optional<Moves> cross_solution;
    DrillPhase phase;

    // A drill guiding the cube from `current` into the setup; fails when no way there is found.
    static std::expected<Drill, SolveError> create(DrillSetup setup, const CubieCube& current,
                                                   CubeSolver& solver = default_solver());

    // One turn of the cube (its own face) with the state after it; the result when the turn
    // ends the attempt.
    std::optional<DrillResult> on_turn(TurnAmount amount, Face face,
                                       std::optional<std::uint32_t> cube_time,
                                       std::optional<Instant> instant, const CubieCube& after);
    // Ends a running drill whose goal `state` reaches.
    std::optional<DrillResult> finish(const CubieCube& state);
    // Ends the drill; a skipped result while inspecting or solving.
    std::optional<DrillResult> skip();
    // The cross solved, the last layer oriented over solved F2L, or the cube solved, seen in
    // the drill's hold.
    bool goal_reached(const CubieCube& state) const;
};

// The optimal cross solution of `state` seen in the drill's hold; none for OLL and PLL.
std::optional<Moves> cross_solution(const Drill& drill, const CubieCube& state);
// The same for a setup's case and hold.
std::optional<Moves> cross_solution(const DrillSetup& setup, const CubieCube& state);

}  // namespace tarvolen
