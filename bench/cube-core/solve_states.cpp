// A process that loads the solver's tables and solves COUNT random states, for measuring
// from outside what the solves cost in memory: `solver_cache.sh` runs it under cachegrind
// with 0 and with COUNT states, so that starting and loading the tables drop out. Prints
// the states solved and the process's peak resident set in kilobytes.
//
//     cube_core_solve_states COUNT [SEED]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "cube-core/solve.hpp"
#include "cube-core/two_phase/random_state.hpp"
#include "cube-core/two_phase/search.hpp"
#include "cube-core/two_phase/tables.hpp"

namespace {

// The high-water mark of this process's resident set.
long peak_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolen;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2024);
    const auto random = [&rng] { return rng(); };
    two_phase::tables();
    for (long i = 0; i < count; ++i) {
        const CubieCube state = two_phase::random_solvable_state(random);
        const auto solution = two_phase::find_solution(state, max_solution_length);
        if (!solution) return 1;
        CubieCube check = state;
        check.apply_moves(*solution);
        if (!check.is_solved()) return 1;
    }
    std::printf("%ld %ld\n", count, peak_kb());
    return 0;
}
