#pragma once
// What every statistic of a session counts for a solve: DNF for a DNF, the time plus 2 s for
// a +2, the time as measured otherwise.

#include <span>
#include <vector>

#include "session/solve_time.hpp"
#include "storage/solve_records.hpp"

namespace tarvolen {

SolveTime effective_time(const StoredSolve& solve);
// Each solve's, in list order.
std::vector<SolveTime> effective_times(std::span<const StoredSolve> solves);

}  // namespace tarvolen
