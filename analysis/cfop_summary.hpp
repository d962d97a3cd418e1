#pragma once
// Figures over a session's CFOP splits: the mean time, recognition, execution and move count
// of each part (cross, F2L, OLL, PLL), and one row per OLL and PLL case met.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvolen {

struct Reconstruction;

// The parts, numbered like the step kinds: 0 cross, 1 F2L (pairs 1..4 together), 2 OLL, 3 PLL.
inline constexpr int part_count = 4;

// One part of one solve, summed over its steps.
struct PartTotals {
    std::uint64_t moves = 0;           // merged moves
    std::uint32_t time_ms = 0;         // whole step times, pauses included
    std::uint32_t recognition_ms = 0;  // pauses before the steps' first turns
    std::uint32_t execution_ms = 0;    // first to last turn of each step

    friend bool operator==(const PartTotals&, const PartTotals&) = default;
};

struct PartRow {
    std::uint8_t part = 0;
    double mean_time_ms = 0;
    double mean_recognition_ms = 0;
    double mean_execution_ms = 0;
    double mean_moves = 0;

    friend bool operator==(const PartRow&, const PartRow&) = default;
};

struct CaseRow {
    std::string name;  // "Skip", an OLL number or a PLL name
    std::size_t count = 0;
    double mean_time_ms = 0;
    double mean_recognition_ms = 0;
    std::uint32_t best_ms = 0;

    // The row of one case's step totals; an empty list is a broken invariant.
    static CaseRow of(std::string name, std::span<const PartTotals> totals);

    friend bool operator==(const CaseRow&, const CaseRow&) = default;
};

// None unless the reconstruction is complete and has every step of the part.
std::optional<PartTotals> case_step_totals(const Reconstruction& reconstruction, int part);

// The four rows in part order, means over the complete reconstructions; none without one.
std::optional<std::vector<PartRow>> step_totals(std::span<const Reconstruction* const> list);

// One row per case met in a complete reconstruction, slowest mean time first, equal means in
// byte order of the name.
std::vector<CaseRow> oll_case_times(std::span<const Reconstruction* const> list);
std::vector<CaseRow> pll_case_times(std::span<const Reconstruction* const> list);

}  // namespace tarvolen
