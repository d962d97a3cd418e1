/*
 * Draws one case from a selection, either evenly or by weights built from past results. The pick
 * drops the previous case, weighs the remaining candidates and walks the weights with a single
 * random draw. A timed case's weight depends on the median of the candidates' means, so it changes
 * with what else can be picked. The statistics are only read, while the generator moves on.
 */
#include "trainer/case_picking.hpp"

#include <algorithm>
#include <vector>

#include "analysis/rng.hpp"

namespace tarvolen {

std::optional<std::uint32_t> case_mean_time(const CaseStats& stats, const Case& drill_case) {
    const auto entry = stats.find(drill_case);
    if (entry == stats.end() || entry->second.timed_count == 0) return std::nullopt;
    return static_cast<std::uint32_t>(entry->second.timed_sum / entry->second.timed_count);
}

double case_weight(const CaseStats& stats, const Case& drill_case, std::optional<double> median) {
    const auto entry = stats.find(drill_case);
    if (entry == stats.end() || entry->second.attempts == 0) return 2.0;
    const DrillStats& s = entry->second;
    double slowness = 1.0;
    if (s.timed_count == 0) {
        // Tried but never timed: already at the upper bound, so the skip share changes nothing.
        slowness = 4.0;
    } else if (median && *median > 0) {
        // The mean exists here, since timed_count is not zero.
        const double ratio = static_cast<double>(*case_mean_time(stats, drill_case)) / *median;
        slowness = ratio * ratio;
    }
    const double weight =
        2.0 * static_cast<double>(s.skipped) / static_cast<double>(s.attempts) + slowness;
    return std::clamp(weight, 0.25, 4.0);
}

std::optional<Case> pick_next_case(std::span<const Case> selection, Rng& rng, bool focus_on_slow,
                                   const CaseStats& stats, std::optional<Case> previous) {
    if (selection.empty()) return std::nullopt;
    // Returned even if it was the previous case, and without a draw.
    if (selection.size() == 1) return selection.front();

    std::vector<Case> candidates;
    candidates.reserve(selection.size());
    for (const Case& c : selection)
        if (!previous || !c.equals(*previous)) candidates.push_back(c);
    if (candidates.empty()) return std::nullopt;

    std::vector<double> weights(candidates.size(), 1.0);
    if (focus_on_slow) {
        std::vector<std::uint32_t> means;
        for (const Case& c : candidates)
            if (auto m = case_mean_time(stats, c)) means.push_back(*m);
        std::optional<double> median;
        if (!means.empty()) {
            std::sort(means.begin(), means.end());
            // The upper middle for an even count: of 1000, 2000, 3000 and 4000, index 2 gives
            // 3000.
            median = static_cast<double>(means[means.size() / 2]);
        }
        for (std::size_t i = 0; i < candidates.size(); ++i)
            weights[i] = case_weight(stats, candidates[i], median);
    }

    double sum = 0;
    for (double w : weights)
        sum += w;
    double target = sum * rng.unit();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // With weights 1, 2, 1 and target 2.5, the first leaves 1.5 and the second is picked.
        if (weights[i] > target) return candidates[i];
        target -= weights[i];
    }
    // Reached when rounding leaves the target at or above the last weight.
    return candidates.back();
}

}  // namespace tarvolen
