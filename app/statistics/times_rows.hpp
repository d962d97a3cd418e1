#pragma once
// TimesRows: what the solves table shows of each solve of a session, as a small record per
// solve, oldest first; a row's texts are made only when the table shows it. Moving a million
// solves' texts into the table up front took a fifth of a second and a few hundred bytes a
// solve, of which a window shows some thirty.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/statistics/solve_date.hpp"
#include "session/solve_time.hpp"
#include "storage/solve_records.hpp"

namespace tarvolen {

// 32 bytes a solve: the averages are their milliseconds with two bits each beside them.
struct TimesRow {
    static constexpr std::uint32_t no_moves = ~std::uint32_t{0};

    std::int64_t ended_at = 0;  // ms since 1970
    std::uint32_t time_ms = 0;
    std::uint32_t moves = no_moves;  // the simplified turns' count; no_moves without turns
    std::uint32_t ao5_ms = 0;
    std::uint32_t ao12_ms = 0;
    Penalty penalty = Penalty::None;
    std::uint8_t averages = 0;  // per average (ao5 from bit 0, ao12 from bit 2): present, DNF

    void set_average(std::size_t slot, std::optional<SolveTime> average);
    std::optional<SolveTime> average(std::size_t slot) const;
};

class TimesRows {
  public:
    // The table's columns: "#", "Time", "ao5", "ao12", "Moves", "TPS", "Date".
    static constexpr std::size_t columns = 7;

    // Dates in `zone`, none: UTC. The first record is of solve number `skipped` + 1.
    explicit TimesRows(const date::time_zone* zone, std::size_t skipped = 0) : dates_(zone), skipped_(skipped) {}

    // Records solves[from..], the solves before them being recorded already or skipped; ao5
    // and ao12 run beside the solves, oldest first, and may be shorter (a missing average is
    // none). The table's rows are the solves' ids.
    void add(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5,
             std::span<const std::optional<SolveTime>> ao12, std::size_t from);

    std::size_t size() const { return rows_.size(); }
    // Oldest first.
    const TimesRow& operator[](std::size_t i) const { return rows_[i]; }
    // The text of `column` of the row at `position`, counted from the newest (the table's
    // order). A position past the rows is a broken invariant.
    std::string cell(std::size_t position, std::size_t column) const;

  private:
    std::vector<TimesRow> rows_;
    mutable SolveDates dates_;  // its remembered offset only speeds the next date
    std::size_t skipped_ = 0;
};

}  // namespace tarvolen
