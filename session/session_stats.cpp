/*
 * Keeps a session's statistics up to date as solves are appended. push updates the totals and the
 * best single, then slides each averaged window by one solve; assign clears everything and pushes
 * the whole list again. Each window holds its values as ascending keys beside a running sum and a
 * DNF count, from which slide works out the new average. The previous bests are kept as well, so
 * that new_records can judge the newest solve.
 */
#include "session/session_stats.hpp"

#include <algorithm>
#include <limits>

#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// Puts `added` into the ascending keys, in place of `removed` when one leaves the window:
// the entries between the two places move by one.
void replace_key(std::vector<std::uint64_t>& sorted, std::optional<std::uint64_t> removed,
                 std::uint64_t added) {
    std::size_t at = sorted.size();
    if (removed) {
        const auto found = std::lower_bound(sorted.begin(), sorted.end(), *removed);
        // Equal keys are interchangeable, so whichever one is found may leave.
        ensure(found != sorted.end() && *found == *removed, "a leaving value is in its window");
        at = static_cast<std::size_t>(found - sorted.begin());
    } else {
        sorted.push_back(added);
    }
    // At most one of the two loops moves anything. Replacing 12 by 15 in 10 12 14 16 shifts 14
    // left and gives 10 14 15 16.
    while (at + 1 < sorted.size() && sorted[at + 1] < added) {
        sorted[at] = sorted[at + 1];
        ++at;
    }
    while (at > 0 && sorted[at - 1] > added) {
        sorted[at] = sorted[at - 1];
        --at;
    }
    sorted[at] = added;
}

void keep_better(std::optional<SolveTime>& best, const std::optional<SolveTime>& value) {
    // The comparison is strict, so an equal value does not replace the best.
    if (value && (!best || *value < *best)) best = value;
}

}  // namespace

std::array<SessionStats::Window, SessionStats::averaged> SessionStats::make_windows() {
    std::array<Window, averaged> out;
    for (std::size_t w = 0; w < averaged; ++w) {
        // window_sizes starts with the single, which has no averaged window, hence the shift by
        // one.
        out[w].n = window_sizes[w + 1];
        out[w].trim = trim_count(out[w].n);
        out[w].sorted.reserve(out[w].n);
    }
    return out;
}

// Each window keeps its n and trim; only its contents start over. `times` must not view times_,
// which is cleared before it is read.
void SessionStats::assign(std::span<const SolveTime> times) {
    times_.clear();
    deviation_.reset();
    finished_ms_ = 0;
    finished_ = 0;
    singles_ = {};
    for (Window& w : windows_) {
        w.sorted.clear();
        w.finished_sum = 0;
        w.dnfs = 0;
        w.series.clear();
        w.series.reserve(times.size() + room);
        w.best.reset();
        w.best_before.reset();
    }
    times_.reserve(times.size() + room);
    for (SolveTime t : times)
        push(t);
}

void SessionStats::push(SolveTime time) {
    times_.push_back(time);
    deviation_.reset();
    if (time.is_time()) {
        finished_ms_ += time.ms;
        ++finished_;
    }
    // Saved before the update, since best will then include the newest solve.
    singles_.best_before = singles_.best;
    keep_better(singles_.best, time);
    for (Window& w : windows_)
        slide(w, time);
}

void SessionStats::slide(Window& w, SolveTime time) {
    std::optional<std::uint64_t> leaving;
    // The new solve is already in times_. With n = 5 and 6 solves, the one leaving is at index 0.
    if (times_.size() > w.n) {
        const SolveTime old = times_[times_.size() - 1 - w.n];
        leaving = old.sort_key();
        if (old.is_dnf())
            --w.dnfs;
        else
            w.finished_sum -= old.ms;
    }
    replace_key(w.sorted, leaving, time.sort_key());
    if (time.is_dnf())
        ++w.dnfs;
    else
        w.finished_sum += time.ms;

    std::optional<SolveTime> value;
    if (times_.size() >= w.n) {
        // The window of three is a plain mean: nothing is trimmed, so a single DNF decides it.
        if (w.n == 3) {
            value = w.dnfs > 0 ? SolveTime::not_finished() : SolveTime::time(rounded_mean(w.finished_sum, 3));
        } else if (w.dnfs > w.trim) {
            value = SolveTime::not_finished();  // a DNF is among the kept values
        } else {
            // The kept values are the finished ones less the `trim` fastest and the slowest
            // finished ones that share the top `trim` places with the DNFs.
            std::uint64_t sum = w.finished_sum;
            // With n = 5, trim 1 and times 10, 11, 12, 13, 14 the sum 60 loses 10 here and 14
            // below, and 36 / 3 gives 12.
            for (std::size_t i = 0; i < w.trim; ++i)
                sum -= w.sorted[i];
            // DNFs never entered the sum, so their places are skipped. If the 14 were a DNF, the
            // sum would be 46, this loop would not run, and 36 / 3 would again give 12.
            for (std::size_t i = w.n - w.trim; i < w.n - w.dnfs; ++i)
                sum -= w.sorted[i];
            const std::size_t kept = w.n - 2 * w.trim;
            value = SolveTime::time(rounded_mean(sum, kept));
        }
    }
    // Until the window is full the entry is empty, which keeps the series at one entry per solve.
    w.series.push_back(value);
    w.best_before = w.best;
    keep_better(w.best, value);
}

const SessionStats::Window& SessionStats::window(std::size_t n) const {
    for (const Window& w : windows_)
        if (w.n == n) return w;
    broken_invariant("a kept rolling series is one of 3, 5, 12, 50 and 100 solves");
}

// The span views the kept series, so it must not be held across a push or assign.
std::span<const std::optional<SolveTime>> SessionStats::rolling_averages(std::size_t n) const {
    return window(n).series;
}

std::optional<SolveTime> SessionStats::current_average(std::size_t n) const {
    const Window& w = window(n);
    if (w.series.empty()) return std::nullopt;
    return w.series.back();
}

std::optional<SolveTime> SessionStats::best_average(std::size_t n) const {
    return window(n).best;
}

std::optional<std::uint32_t> SessionStats::mean_time() const {
    if (finished_ == 0) return std::nullopt;
    return rounded_mean(finished_ms_, finished_);
}

std::optional<double> SessionStats::standard_deviation() const {
    // The outer optional tells whether the value was computed, the inner one whether there is a
    // deviation at all. The qualified name is needed because the member hides the free function.
    if (!deviation_) deviation_ = tarvolen::standard_deviation(times_);
    return *deviation_;
}

std::vector<WindowStats> SessionStats::window_stats() const {
    std::vector<WindowStats> out;
    out.reserve(window_sizes.size());
    out.push_back({1, times_.empty() ? std::nullopt : std::optional(times_.back()), singles_.best});
    for (const Window& w : windows_)
        out.push_back({w.n, w.series.empty() ? std::nullopt : w.series.back(), w.best});
    return out;
}

WindowValues SessionStats::bests() const {
    WindowValues out{};
    out[0] = singles_.best;
    for (std::size_t w = 0; w < averaged; ++w)
        out[w + 1] = windows_[w].best;
    return out;
}

std::vector<NewRecord> SessionStats::new_records(const WindowValues& other_bests) const {
    if (times_.empty()) return {};
    WindowValues latest{}, before{};
    latest[0] = times_.back();
    before[0] = singles_.best_before;
    // The bests already include the newest solve, so it is compared with best_before. Each series
    // has an entry here because push adds one to every window.
    for (std::size_t w = 0; w < averaged; ++w) {
        latest[w + 1] = windows_[w].series.back();
        before[w + 1] = windows_[w].best_before;
    }
    return records_against(latest, before, other_bests);
}

}  // namespace tarvolen
