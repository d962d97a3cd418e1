#pragma once
// What one drill attempt gives, the per-case figures built from such results, the tally of
// the recognition quiz and the rows of the trainer's case table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/drill_case.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {

// One answer of the recognition quiz.
struct QuizAnswer {
    Case shown{};
    Case answer{};
    std::uint32_t time_ms = 0;
};

// One drill attempt.
struct DrillResult {
    std::vector<TimedMove> moves{};  // from the solve's first turn, ms since that turn
    std::optional<std::uint32_t> recognition_ms{};  // from reaching the setup to the first turn
    std::optional<std::uint32_t> execution_ms{};    // from the first turn to the last
    Case drill_case{};
    bool skipped = false;

    // A cross counts its execution only; OLL and PLL recognition plus execution. None for a
    // skipped attempt or one without an execution time.
    std::optional<std::uint32_t> total_ms() const;
    // The turns after merging consecutive turns of one face.
    std::size_t move_count() const;
    // A quiz answer as a result: a wrong answer counts as skipped, a right one as recognition.
    static DrillResult from_answer(const QuizAnswer& answer);

    friend bool operator==(const DrillResult&, const DrillResult&) = default;
};

// Figures of one case over its attempts.
struct DrillStats {
    std::optional<std::uint32_t> best{};
    std::optional<std::uint32_t> last{};  // none when the latest attempt had no total
    std::uint64_t attempts = 0;
    std::uint64_t skipped = 0;  // attempts without a total
    std::uint64_t timed_count = 0;
    std::uint64_t timed_sum = 0;
    std::uint64_t recognised_count = 0;  // attempts with a total and a recognition time
    std::uint64_t recognition_sum = 0;
    std::uint64_t recognised_sum = 0;  // their recognition plus execution times

    void add(const DrillResult& result);

    friend bool operator==(const DrillStats&, const DrillStats&) = default;
};

// Answers of the recognition quiz for one case.
struct CaseTally {
    std::uint64_t answers = 0;
    std::uint64_t right = 0;
    std::uint64_t right_ms = 0;

    void add(const QuizAnswer& answer);

    friend bool operator==(const CaseTally&, const CaseTally&) = default;
};

// The eight texts of a case's row in the trainer's case table: name, group, attempts, mean,
// best, last, skips and recognition (a mean time for the cross set, a share for OLL and PLL).
// `stats` is null for a case never drilled.
std::array<std::string, 8> case_stats_row(const Case& drill_case, const DrillStats* stats,
                                          CaseKind set);

}  // namespace tarvolen
