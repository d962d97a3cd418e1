/*
 * Answers a facelet string with a move string or a numbered error text, and hands out one shared
 * solver.
 */
#include "cube-core/two_phase/solver.hpp"

#include <fmt/format.h>

#include "cube-core/two_phase/search.hpp"

namespace tarvolen {
namespace two_phase {

std::string TwoPhaseSolver::solve(std::string_view facelets, int max_length) {
    const auto state = CubieCube::from_facelets(facelets);
    if (!state) return "Error 1: not a facelet string: " + state.error().format();
    if (!state->is_solvable()) return "Error 2: the cube state cannot be reached by turning";
    if (max_length < 0) return fmt::format("Error 3: the move limit {} is negative", max_length);
    // An unsolvable state or negative limit would also give nullopt here; the checks above keep
    // Error 7 for limits that are too short.
    const auto solution = find_solution(*state, max_length);
    if (!solution) return fmt::format("Error 7: no solution of at most {} moves", max_length);
    return format_moves(*solution);
}

std::string TwoPhaseSolver::random_state() {
    return random_solvable_state(random_).to_facelets();
}

}  // namespace two_phase

CubeSolver& default_solver() {
    // Built on the first call, once even if threads race, then shared.
    static two_phase::TwoPhaseSolver solver;
    return solver;
}

}  // namespace tarvolen
