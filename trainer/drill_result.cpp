/*
 * Turns drill attempts and quiz answers into per-case figures and table texts. Results are folded
 * one at a time into running counts and sums, and total_ms decides whether an attempt counts as
 * timed or as skipped. Means and shares are worked out from those sums only when a table row is
 * built.
 */
#include "trainer/drill_result.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tarvolen {
namespace {

std::string millis_or_dash(std::optional<std::uint64_t> ms) {
    if (!ms) return "-";
    // A value beyond 32 bits is capped instead of wrapping to a small time.
    return format_millis(static_cast<std::uint32_t>(std::min<std::uint64_t>(*ms, UINT32_MAX)));
}

std::optional<std::uint64_t> mean(std::uint64_t sum, std::uint64_t count) {
    if (count == 0) return std::nullopt;
    return sum / count;
}

}  // namespace

std::optional<std::uint32_t> DrillResult::total_ms() const {
    if (skipped || !execution_ms) return std::nullopt;
    if (drill_case.kind == CaseKind::Cross) return execution_ms;
    // A missing recognition time counts as 0, so the attempt still has a total.
    return recognition_ms.value_or(0) + *execution_ms;
}

std::size_t DrillResult::move_count() const {
    Moves turns;
    turns.reserve(moves.size());
    for (const TimedMove& m : moves)
        turns.push_back(m.move);
    return simplify_moves(turns).size();
}

DrillResult DrillResult::from_answer(const QuizAnswer& answer) {
    // Execution is 0 and not absent, so a right OLL or PLL answer gets its answer time as total.
    return DrillResult{{}, answer.time_ms, 0, answer.shown, !answer.answer.equals(answer.shown)};
}

void DrillStats::add(const DrillResult& result) {
    ++attempts;
    const auto total = result.total_ms();
    // Set before the early return, so a skip clears the previous time.
    last = total;
    if (!total) {
        ++skipped;
        return;
    }
    ++timed_count;
    timed_sum += *total;
    // Attempts without a recognition time stay out of these three sums, so they do not dilute the
    // share. For a cross, recognised_sum includes the recognition that its total leaves out.
    if (result.recognition_ms) {
        ++recognised_count;
        recognition_sum += *result.recognition_ms;
        recognised_sum += std::uint64_t{*result.recognition_ms} + result.execution_ms.value_or(0);
    }
    best = best ? std::min(*best, *total) : *total;
}

void CaseTally::add(const QuizAnswer& answer) {
    ++answers;
    if (answer.answer.equals(answer.shown)) {
        ++right;
        right_ms += answer.time_ms;
    }
}

std::array<std::string, 8> case_stats_row(const Case& drill_case, const DrillStats* stats,
                                          CaseKind set) {
    const DrillStats none{};
    const DrillStats& s = stats ? *stats : none;
    std::string recognition = "-";
    if (set == CaseKind::Cross) {
        recognition = millis_or_dash(mean(s.recognition_sum, s.recognised_count));
    } else if (s.recognised_sum != 0) {
        // 600 ms of recognition in 2000 ms gives "30%"; a zero sum keeps the dash and avoids the
        // division.
        const double share =
            static_cast<double>(s.recognition_sum) / static_cast<double>(s.recognised_sum) * 100.0;
        recognition = fmt::format("{:.0f}%", share);
    }
    return {
        drill_case.name(),          std::string(drill_case.group_name()),
        std::to_string(s.attempts), millis_or_dash(mean(s.timed_sum, s.timed_count)),
        millis_or_dash(s.best),     millis_or_dash(s.last),
        std::to_string(s.skipped),  std::move(recognition),
    };
}

}  // namespace tarvolen
