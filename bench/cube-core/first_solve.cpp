// A fresh process that solves one random state and exits: the cold start that the solver
// benchmark times from outside. Prints the milliseconds from main to the answer.
//
//     cube_core_first_solve SEED

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "cube-core/solve.hpp"
#include "cube-core/two_phase/random_state.hpp"

int main(int argc, char** argv) {
    using namespace tarvolen;
    const auto start = std::chrono::steady_clock::now();
    std::mt19937_64 rng(argc > 1 ? std::stoull(argv[1]) : 1);
    const CubieCube state = two_phase::random_solvable_state([&rng] { return rng(); });
    const auto solution = solve(state);
    const auto end = std::chrono::steady_clock::now();
    if (!solution) return 1;
    CubieCube check = state;
    check.apply_moves(*solution);
    if (!check.is_solved() || solution->size() > max_solution_length) return 1;
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
    return 0;
}
