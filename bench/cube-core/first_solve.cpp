// A fresh process that solves one random state and exits: the cold start that the solver
// benchmark times from outside. Prints the milliseconds from main to the answer and the
// process's peak resident set in kilobytes. With "none" in place of a seed it solves
// nothing, which gives what the process costs without the solver.
//
//     cube_core_first_solve SEED|none

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "cube-core/solve.hpp"
#include "cube-core/two_phase/random_state.hpp"

namespace {

// The high-water mark of this process's own resident set. The kernel's ru_maxrss also
// keeps what the spawning process had resident before the exec, which is not ours.
long peak_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolen;
    const auto start = std::chrono::steady_clock::now();
    if (argc > 1 && std::string(argv[1]) == "none") {
        std::printf("0 %ld\n", peak_kb());
        return 0;
    }
    std::mt19937_64 rng(argc > 1 ? std::stoull(argv[1]) : 1);
    const CubieCube state = two_phase::random_solvable_state([&rng] { return rng(); });
    const auto solution = solve(state);
    const auto end = std::chrono::steady_clock::now();
    if (!solution) return 1;
    CubieCube check = state;
    check.apply_moves(*solution);
    if (!check.is_solved() || solution->size() > max_solution_length) return 1;
    std::printf("%.3f %ld\n", std::chrono::duration<double, std::milli>(end - start).count(),
                peak_kb());
    return 0;
}
