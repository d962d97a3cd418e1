#pragma once
// Session statistics over solve results in session order, oldest first: singles, means of 3,
// trimmed averages and their rolling series, bests, mean, deviation and new records. Every
// function recomputes from the list it is given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "session/solve_time.hpp"

namespace tarvolen {

inline constexpr std::array<std::size_t, 6> window_sizes{1, 3, 5, 12, 50, 100};

// One optional value per window size, in the order of window_sizes.
using WindowValues = std::array<std::optional<SolveTime>, window_sizes.size()>;

// "single", "mo3", else "ao" and the size.
std::string window_label(std::size_t size);

struct WindowStats {
    std::size_t size = 0;
    std::optional<SolveTime> current;  // the window that ends with the latest solve
    std::optional<SolveTime> best;     // the best window of the session

    std::string label() const { return window_label(size); }
    friend bool operator==(const WindowStats&, const WindowStats&) = default;
};

struct NewRecord {
    std::size_t size = 0;
    SolveTime latest;      // what the newest solve made of this window; always a time
    SolveTime previous;    // the best it beat
    bool overall = false;  // it also beats every other session

    friend bool operator==(const NewRecord&, const NewRecord&) = default;
};

// How many values a trimmed average of n drops from each end: ceil(n / 20).
constexpr std::size_t trim_count(std::size_t n) { return (n + 19) / 20; }
// The mean of `count` values that sum to `sum`, rounded half up; count is above 0.
constexpr std::uint32_t rounded_mean(std::uint64_t sum, std::uint64_t count) {
    return static_cast<std::uint32_t>((sum + count / 2) / count);
}

// Sorted, trim_count(n) dropped from each end, rounded_mean of the rest; DNF when a kept
// value is DNF; none below three values.
std::optional<SolveTime> trimmed_average(std::span<const SolveTime> window);
// Entry i: the window of n solves ending with solve i (a mean for n = 3), none while incomplete.
std::vector<std::optional<SolveTime>> rolling_averages(std::span<const SolveTime> times,
                                                       std::size_t n);
// The last entry of rolling_averages; none with fewer than n solves.
std::optional<SolveTime> current_average(std::span<const SolveTime> times, std::size_t n);
std::optional<SolveTime> best_average(std::span<const SolveTime> times, std::size_t n);
std::optional<SolveTime> best_single(std::span<const SolveTime> times);
// Of the solves that are not DNF, rounding half up.
std::optional<std::uint32_t> mean_time(std::span<const SolveTime> times);
// Population standard deviation of the solves that are not DNF; none below two of them.
std::optional<double> standard_deviation(std::span<const SolveTime> times);
// One entry per window size, in order.
std::vector<WindowStats> window_stats(std::span<const SolveTime> times);
// The records the newest solve sets; other_bests holds the best of every other session per
// window size.
std::vector<NewRecord> new_records(std::span<const SolveTime> times, const WindowValues& other_bests);

// The parts of new_records, for an owner that keeps a session's bests as solves are added:
// what the newest solve completes per window size (only the last window of each is read),
// the best of every window, and the records that `latest` sets against the bests before it.
WindowValues latest_values(std::span<const SolveTime> times);
WindowValues window_bests(std::span<const SolveTime> times);
std::vector<NewRecord> records_against(const WindowValues& latest, const WindowValues& session_bests,
                                       const WindowValues& other_bests);
// Per window size the better of the two; none never wins.
WindowValues better_of(const WindowValues& a, const WindowValues& b);

}  // namespace tarvolen
