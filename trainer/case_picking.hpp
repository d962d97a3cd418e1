#pragma once
// Picking the next case to drill from the user's selection: uniformly, or weighted towards
// cases solved slowly or often skipped; never the case just drilled when another is selected.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "analysis/drill_case.hpp"
#include "trainer/drill_result.hpp"

namespace tarvolen {

class Rng;

using CaseStats = std::unordered_map<Case, DrillStats>;

std::optional<Case> pick_next_case(std::span<const Case> selection, Rng& rng, bool focus_on_slow,
                                   const CaseStats& stats, std::optional<Case> previous);
// The mean total in whole milliseconds; none for a case without timed attempts.
std::optional<std::uint32_t> case_mean_time(const CaseStats& stats, const Case& drill_case);
// 2.0 for an untried case; else 2 × skip share + slowness, kept within 0.25..4.0.
double case_weight(const CaseStats& stats, const Case& drill_case, std::optional<double> median);

}  // namespace tarvolen
