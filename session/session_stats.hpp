#pragma once
// SessionStats: one session's statistics kept between changes of its list, for the pages
// that show them after every solve. Appending a solve slides each window by one: the window's
// values are kept in order, so the trimmed average is read from its ends and a running sum,
// in time proportional to the window sizes whatever the session's length. Any other change
// of the list (a penalty, a deletion, a move, an import) is one recompute from the list.
//
// Every answer equals the pure function of the same name in statistics.hpp over the same list;
// those stay the reference. Only standard_deviation goes over the whole list, since its
// floating-point sums depend on their order; it does so once per change of the list, for the
// pages that read it on every rebuild.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "session/statistics.hpp"

namespace tarvolen {

class SessionStats {
  public:
    SessionStats() = default;
    explicit SessionStats(std::span<const SolveTime> times) { assign(times); }

    // Recomputes everything from `times`, oldest first.
    void assign(std::span<const SolveTime> times);
    // The session's newest solve. The first `room` pushes after an assign move none of the
    // kept lists.
    void push(SolveTime time);
    static constexpr std::size_t room = 4096;

    std::span<const SolveTime> times() const { return times_; }

    // The rolling series, current and best average of a window size of window_sizes other
    // than 1 (a single is no average); any other size is a broken invariant.
    std::span<const std::optional<SolveTime>> rolling_averages(std::size_t n) const;
    std::optional<SolveTime> current_average(std::size_t n) const;
    std::optional<SolveTime> best_average(std::size_t n) const;
    std::optional<SolveTime> best_single() const { return singles_.best; }

    std::optional<std::uint32_t> mean_time() const;
    std::optional<double> standard_deviation() const;
    std::size_t dnf_count() const { return times_.size() - finished_; }

    std::vector<WindowStats> window_stats() const;
    // The best of every window per window size: what the session offers as another session's
    // best.
    WindowValues bests() const;
    // The records that the newest solve sets against the solves before it and other_bests.
    std::vector<NewRecord> new_records(const WindowValues& other_bests) const;

  private:
    // One window size's sliding window and what it has produced.
    struct Window {
        std::size_t n = 0;
        std::size_t trim = 0;
        std::vector<std::uint64_t> sorted;  // sort keys of the window's values, ascending
        std::uint64_t finished_sum = 0;     // ms of the window's values that are not DNF
        std::size_t dnfs = 0;
        std::vector<std::optional<SolveTime>> series;
        std::optional<SolveTime> best;
        std::optional<SolveTime> best_before;  // without the newest solve
    };
    struct Singles {
        std::optional<SolveTime> best;
        std::optional<SolveTime> best_before;
    };
    static constexpr std::size_t averaged = window_sizes.size() - 1;

    const Window& window(std::size_t n) const;
    void slide(Window& w, SolveTime time);

    std::vector<SolveTime> times_;
    // Compute-once state of standard_deviation, dropped by every change of the list.
    mutable std::optional<std::optional<double>> deviation_;
    std::uint64_t finished_ms_ = 0;
    std::size_t finished_ = 0;
    Singles singles_;
    std::array<Window, averaged> windows_ = make_windows();

    static std::array<Window, averaged> make_windows();
};

}  // namespace tarvolen
