/*
 * Fills the solves table's compact rows and turns them into text on demand. Solves go in oldest
 * first, with their averages packed into bits and milliseconds, while texts are asked for by
 * position from the newest, so the index is turned round in between. Nothing is formatted until a
 * cell is asked for.
 */
#include "app/statistics/times_rows.hpp"

#include "app/kit/view_kit.hpp"
#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {

// The 64-bit time and four 32-bit fields take 24 bytes; the small fields after them are padded to
// 32 by the 8-byte alignment.
static_assert(sizeof(TimesRow) == 32);

void TimesRow::set_average(std::size_t slot, std::optional<SolveTime> average) {
    (slot == 0 ? ao5_ms : ao12_ms) = average ? average->ms : 0;
    const auto bits = static_cast<std::uint8_t>((average ? 1 : 0) | (average && average->is_dnf() ? 2 : 0));
    // Clears only this slot's two bits before setting them, so the other average stays. A DNF ao12
    // (bits 3) beside a plain ao5 gives 1 | 3 << 2 = 13.
    averages = static_cast<std::uint8_t>((averages & ~(3 << (2 * slot))) | bits << (2 * slot));
}

std::optional<SolveTime> TimesRow::average(std::size_t slot) const {
    const unsigned bits = (averages >> (2 * slot)) & 3u;
    if (!(bits & 1u)) return std::nullopt;
    return SolveTime{(bits & 2u) ? 1u : 0u, slot == 0 ? ao5_ms : ao12_ms};
}

void TimesRows::add(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5,
                    std::span<const std::optional<SolveTime>> ao12, std::size_t from) {
    // The min keeps the unsigned subtraction from wrapping when `from` lies past the end; nothing
    // is added then.
    rows_.reserve(rows_.size() + (solves.size() - std::min(from, solves.size())));
    for (std::size_t i = from; i < solves.size(); ++i) {
        const StoredSolve& solve = solves[i];
        TimesRow& row = rows_.emplace_back();
        row.ended_at = solve.ended_at;
        row.time_ms = solve.time_ms;
        row.penalty = solve.penalty;
        if (!solve.moves.empty()) {
            if (const auto count = move_count(solve.moves.unpacked())) row.moves = static_cast<std::uint32_t>(*count);
        }
        row.set_average(0, i < ao5.size() ? ao5[i] : std::nullopt);
        row.set_average(1, i < ao12.size() ? ao12[i] : std::nullopt);
    }
}

std::string TimesRows::cell(std::size_t position, std::size_t column) const {
    ensure(position < rows_.size(), "a solves table row has its solve");
    // With three rows and skipped_ at 10, position 0 is index 2 and its "#" is 13.
    const std::size_t index = rows_.size() - 1 - position;
    const TimesRow& row = rows_[index];
    switch (column) {
        case 0: return std::to_string(skipped_ + index + 1);
        case 1: return result_text(row.time_ms, row.penalty);
        case 2: return time_text(row.average(0));
        case 3: return time_text(row.average(1));
        case 4: return row.moves == TimesRow::no_moves ? std::string() : std::to_string(row.moves);
        case 5: {
            if (row.moves == TimesRow::no_moves) return std::string();
            const auto tps = turns_per_second(std::size_t{row.moves}, row.time_ms);
            return tps ? tps_text(*tps) : std::string();
        }
        case 6: return dates_.format(row.ended_at);
        default: return std::string();
    }
}

}  // namespace tarvolen
