/*
 * Gives the times that statistics count, one solve or a whole list, by passing measured time and
 * penalty to solve_result.
 */
#include "app/timing/effective_time.hpp"

namespace tarvolen {

SolveTime effective_time(const StoredSolve& solve) { return solve_result(solve.time_ms, solve.penalty); }

std::vector<SolveTime> effective_times(std::span<const StoredSolve> solves) {
    std::vector<SolveTime> times;
    times.reserve(solves.size());
    for (const StoredSolve& solve : solves) times.push_back(effective_time(solve));
    return times;
}

}  // namespace tarvolen
