#pragma once
// How long a solve took and how it ended: timed moves, penalties, results that may be DNF,
// the finished solve that a timer hands over, and the one text form of every time.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cube-core/move.hpp"
#include "session/clock.hpp"

namespace tarvolen {

// One turn of a solve; ms counts from the solve's first turn and never decreases.
struct TimedMove {
    std::uint32_t ms = 0;
    Move move{};

    friend bool operator==(const TimedMove&, const TimedMove&) = default;
};

enum class Penalty : std::uint8_t {
    None = 0,
    PlusTwo = 1,  // two seconds are added to the time
    Dnf = 2,      // the solve counts as not finished
};

// A result that statistics work with: a time in milliseconds, or DNF. The ms of a DNF carries
// no meaning; comparisons and texts ignore it.
struct SolveTime {
    std::uint32_t dnf = 0;  // 0 or 1
    std::uint32_t ms = 0;

    static constexpr SolveTime time(std::uint32_t ms) { return SolveTime{0, ms}; }
    static constexpr SolveTime not_finished() { return SolveTime{1, 0}; }
    constexpr bool is_dnf() const { return dnf != 0; }
    constexpr bool is_time() const { return dnf == 0; }

    // The key statistics sort by: the ms of a time, above every time for DNF. Equal keys are
    // interchangeable results.
    static constexpr std::uint64_t dnf_sort_key = ~std::uint64_t{0};
    constexpr std::uint64_t sort_key() const { return is_dnf() ? dnf_sort_key : ms; }

    // "DNF", or the timer text of ms.
    std::string format() const;

    // Better is smaller: times ascending, DNF after every time, two DNFs equal.
    friend constexpr std::weak_ordering operator<=>(const SolveTime& a, const SolveTime& b) {
        if (a.is_dnf() || b.is_dnf()) return a.is_dnf() <=> b.is_dnf();
        return a.ms <=> b.ms;
    }
    friend constexpr bool operator==(const SolveTime& a, const SolveTime& b) {
        return (a <=> b) == 0;
    }
};

// The result of a solve of `time_ms` under `penalty`: +2 adds 2000 ms (saturating), DNF is DNF.
SolveTime solve_result(std::uint32_t time_ms, Penalty penalty);
// The result's text as a solve's row or card shows it: "+" after it for a +2 ("12.00+").
std::string result_text(std::uint32_t time_ms, Penalty penalty);

// The timer text: "s.cc" below a minute, else "m:ss.cc"; centiseconds are cut off.
std::string format_millis(std::uint32_t ms);

// None up to 15 s, +2 up to 17 s, DNF beyond; the full duration counts, not its milliseconds.
Penalty inspection_penalty(Duration inspection);

// Whole milliseconds, cut off; zero for a negative duration, 4,294,967,295 at most.
std::uint32_t duration_to_ms(Duration duration);

// Figures of a solve's timed moves: none when there are no timed moves.
std::optional<Moves> simplified_moves(std::span<const TimedMove> moves);
std::optional<std::size_t> move_count(std::span<const TimedMove> moves);
// Also none when time_ms is 0; the time is taken without penalty.
std::optional<double> turns_per_second(std::span<const TimedMove> moves, std::uint32_t time_ms);
// The same from the simplified turns' count.
std::optional<double> turns_per_second(std::size_t turns, std::uint32_t time_ms);
// Turns per second as every page shows them: two decimals, "4.25".
std::string tps_text(double tps);

// What a timer hands over when a solve ends.
struct Solve {
    Moves scramble{};
    std::vector<TimedMove> moves{};  // empty for keyboard solves and when turns were lost
    std::optional<std::uint32_t> inspection_ms{};  // none with inspection off
    std::uint32_t time_ms = 0;                     // without penalty
    bool moves_lost = false;
    Penalty penalty = Penalty::None;

    SolveTime result() const { return solve_result(time_ms, penalty); }
    std::optional<Moves> simplified_moves() const { return tarvolen::simplified_moves(moves); }
    std::optional<std::size_t> move_count() const { return tarvolen::move_count(moves); }
    std::optional<double> turns_per_second() const {
        return tarvolen::turns_per_second(moves, time_ms);
    }

    friend bool operator==(const Solve&, const Solve&) = default;
};

}  // namespace tarvolen
