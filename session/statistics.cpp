/*
 * Computes averages, bests, spread and records from a list of results ordered oldest first.
 * Trimmed averages work on 64-bit sort keys in which a DNF is the largest value, so one ordering
 * step both finds the ends to drop and moves DNFs to the slow end. Rolling and current averages
 * send windows of three to mean_of_3 and other sizes to trimmed. For records, latest_values and
 * window_bests fill one slot per window size, and records_against compares them slot by slot with
 * the bests of other sessions.
 */
#include "session/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolen {
namespace {

// Insertion sort: the cheapest for the small windows of ao5 and ao12.
void sort_small(std::vector<std::uint64_t>& keys) {
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const std::uint64_t k = keys[i];
        std::size_t j = i;
        for (; j > 0 && keys[j - 1] > k; --j)
            keys[j] = keys[j - 1];
        keys[j] = k;
    }
}

// Puts the `trim` smallest keys first and the `trim` largest last; what lies between is what
// a full sort would keep, in some order.
void select_ends(std::vector<std::uint64_t>& keys, std::size_t trim) {
    const auto first = keys.begin(), last = keys.end();
    // Needs 2 * trim to be at most the number of keys. The first call settles index trim with
    // nothing larger before it; the second starts there, so the small end stays untouched. For 50
    // keys trim is 3: indexes 0 to 2 and 47 to 49 hold the ends, and 3 to 46 stay unordered, which
    // is enough for a sum.
    std::nth_element(first, first + static_cast<std::ptrdiff_t>(trim), last);
    std::nth_element(first + static_cast<std::ptrdiff_t>(trim),
                     last - static_cast<std::ptrdiff_t>(trim), last);
}

// The trimmed average of a window, with `keys` as scratch space.
std::optional<SolveTime> trimmed(std::span<const SolveTime> window,
                                 std::vector<std::uint64_t>& keys) {
    const std::size_t n = window.size();
    // Must come before the subtraction: for one value trim is 1, and the unsigned n - 2 * trim
    // would wrap. From three on it holds: 5 keeps 3, 12 keeps 10, 100 drops 5 at each end and
    // keeps 90.
    if (n < 3) return std::nullopt;
    const std::size_t trim = trim_count(n);
    const std::size_t kept = n - 2 * trim;
    if (kept == 0) return std::nullopt;
    // Empties the buffer but keeps its capacity, so a rolling series reuses one allocation for all
    // its windows.
    keys.clear();
    for (SolveTime t : window)
        keys.push_back(t.sort_key());
    if (n <= 20) {
        sort_small(keys);
    } else {
        select_ends(keys, trim);
    }
    std::uint64_t sum = 0;
    for (std::size_t i = trim; i < trim + kept; ++i) {
        // One DNF among five lands in the dropped upper end and does no harm; with two, one is
        // kept and the average is DNF. Returning here also keeps the all-ones key out of the sum,
        // which it would overflow.
        if (keys[i] == SolveTime::dnf_sort_key) return SolveTime::not_finished();
        sum += keys[i];
    }
    return SolveTime::time(rounded_mean(sum, kept));
}

SolveTime mean_of_3(std::span<const SolveTime> w) {
    // Nothing is trimmed from a mean, so a single DNF decides it. For 10.00, 11.00 and DNF this
    // gives DNF, while trimmed_average would drop both ends and return 11.00.
    if (w[0].is_dnf() || w[1].is_dnf() || w[2].is_dnf()) return SolveTime::not_finished();
    const std::uint64_t sum = std::uint64_t{w[0].ms} + w[1].ms + w[2].ms;
    return SolveTime::time(rounded_mean(sum, 3));
}

// The best value, the first on a tie, skipping none.
std::optional<SolveTime> best_of(std::span<const std::optional<SolveTime>> values) {
    // Stays empty only if no entry has a value. A DNF is a value, so a series of nothing but DNFs
    // has DNF as its best.
    std::optional<SolveTime> best;
    for (const auto& v : values)
        if (v && (!best || *v < *best)) best = v;
    return best;
}

std::optional<SolveTime> last_entry(std::span<const std::optional<SolveTime>> values) {
    if (values.empty()) return std::nullopt;
    return values.back();
}

}  // namespace

std::string window_label(std::size_t size) {
    if (size == 1) return "single";
    if (size == 3) return "mo3";
    return "ao" + std::to_string(size);
}

std::optional<SolveTime> trimmed_average(std::span<const SolveTime> window) {
    std::vector<std::uint64_t> keys;
    keys.reserve(window.size());
    return trimmed(window, keys);
}

std::vector<std::optional<SolveTime>> rolling_averages(std::span<const SolveTime> times,
                                                       std::size_t n) {
    std::vector<std::optional<SolveTime>> out(times.size());
    // A size of zero would start the loop at end = 0 and write to out[end - 1], outside the
    // vector.
    if (n == 0) return out;
    std::vector<std::uint64_t> keys;
    keys.reserve(n);
    // The end is exclusive: five times with n = 3 give 3, 4 and 5, filling entries 2 to 4 and
    // leaving 0 and 1 empty. If n exceeds the list, the loop does not run and all entries stay
    // empty.
    for (std::size_t end = n; end <= times.size(); ++end) {
        const auto window = times.subspan(end - n, n);
        out[end - 1] = n == 3 ? std::optional(mean_of_3(window)) : trimmed(window, keys);
    }
    return out;
}

std::optional<SolveTime> current_average(std::span<const SolveTime> times, std::size_t n) {
    // span::last needs at least n elements, so short lists have to leave first.
    if (times.size() < n) return std::nullopt;
    // The latest entry of the rolling series: a mean for three, as everywhere else.
    if (n == 3) return mean_of_3(times.last(3));
    return trimmed_average(times.last(n));
}

std::optional<SolveTime> best_average(std::span<const SolveTime> times, std::size_t n) {
    return best_of(rolling_averages(times, n));
}

std::optional<SolveTime> best_single(std::span<const SolveTime> times) {
    if (times.empty()) return std::nullopt;
    return *std::min_element(times.begin(), times.end());
}

std::optional<std::uint32_t> mean_time(std::span<const SolveTime> times) {
    std::uint64_t sum = 0, count = 0;
    for (SolveTime t : times) {
        if (t.is_dnf()) continue;
        sum += t.ms;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return rounded_mean(sum, count);
}

std::optional<double> standard_deviation(std::span<const SolveTime> times) {
    double sum = 0;
    std::size_t count = 0;
    for (SolveTime t : times) {
        if (t.is_dnf()) continue;
        sum += t.ms;
        ++count;
    }
    if (count < 2) return std::nullopt;
    const double mean = sum / static_cast<double>(count);
    double squares = 0;
    for (SolveTime t : times)
        if (t.is_time()) squares += (t.ms - mean) * (t.ms - mean);
    // Divides by count, not count - 1: for 10,000 and 12,000 ms the squares sum to 2,000,000, half
    // of that is 1,000,000, and the result is 1000 ms.
    return std::sqrt(squares / static_cast<double>(count));
}

std::vector<WindowStats> window_stats(std::span<const SolveTime> times) {
    std::vector<WindowStats> out;
    out.reserve(window_sizes.size());
    for (std::size_t size : window_sizes) {
        if (size == 1) {
            out.push_back({1, times.empty() ? std::nullopt : std::optional(times.back()),
                           best_single(times)});
        } else {
            const auto rolling = rolling_averages(times, size);
            out.push_back({size, last_entry(rolling), best_of(rolling)});
        }
    }
    return out;
}

std::vector<NewRecord> new_records(std::span<const SolveTime> times, const WindowValues& other_bests) {
    // Also guards size() - 1 below against wrapping. The newest solve is left out of the bests
    // because a value can't be smaller than a best that already includes it.
    if (times.empty()) return {};
    return records_against(latest_values(times), window_bests(times.first(times.size() - 1)),
                           other_bests);
}

WindowValues latest_values(std::span<const SolveTime> times) {
    WindowValues out{};
    if (times.empty()) return out;
    // Size one is filled separately, since current_average has no value for windows below three.
    out[0] = times.back();
    for (std::size_t w = 1; w < window_sizes.size(); ++w)
        out[w] = current_average(times, window_sizes[w]);
    return out;
}

WindowValues window_bests(std::span<const SolveTime> times) {
    WindowValues out{};
    out[0] = best_single(times);
    for (std::size_t w = 1; w < window_sizes.size(); ++w)
        out[w] = best_average(times, window_sizes[w]);
    return out;
}

std::vector<NewRecord> records_against(const WindowValues& latest, const WindowValues& session_bests,
                                       const WindowValues& other_bests) {
    std::vector<NewRecord> out;
    const WindowValues overall = better_of(session_bests, other_bests);
    for (std::size_t w = 0; w < window_sizes.size(); ++w) {
        const std::optional<SolveTime>& value = latest[w];
        if (!value || value->is_dnf()) continue;
        const std::optional<SolveTime>& session_best = session_bests[w];
        const std::optional<SolveTime>& overall_best = overall[w];
        // Without an earlier best anywhere there is nothing to beat, so the first complete window
        // of a size is not reported.
        if (!overall_best) continue;
        // The overall best is the better of both, so beating it covers the session too and one
        // entry is enough. With 9,800 against 10,000 in the session and 9,500 elsewhere, the first
        // test fails and the second reports 10,000 as beaten, overall false. Ties are no record.
        if (overall_best->is_dnf() || value->ms < overall_best->ms) {
            out.push_back({window_sizes[w], *value, *overall_best, true});
        } else if (session_best && (session_best->is_dnf() || value->ms < session_best->ms)) {
            out.push_back({window_sizes[w], *value, *session_best, false});
        }
    }
    return out;
}

WindowValues better_of(const WindowValues& a, const WindowValues& b) {
    WindowValues out = a;
    for (std::size_t w = 0; w < out.size(); ++w)
        if (b[w] && (!out[w] || *b[w] < *out[w])) out[w] = b[w];
    return out;
}

}  // namespace tarvolen
