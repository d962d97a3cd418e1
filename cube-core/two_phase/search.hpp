#pragma once
// The two-phase search: phase 1 brings the cube into the group of U, D and half side turns,
// phase 2 solves it within that group, and phase 1 lengthens step by step until the whole
// solution fits the move limit. It runs from three axes and on the inverse state at once.

#include <optional>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen::two_phase {

// Face turns, at most `max_length`, that turn `state` into the solved state; none when the
// state is not solvable or has no solution that short. For a limit of 20 or more the search
// always finds one: it is exhaustive, with no time limit.
std::optional<Moves> find_solution(const CubieCube& state, int max_length);

}  // namespace tarvolen::two_phase
