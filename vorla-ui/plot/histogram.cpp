/*
 * Turns values into bin edges and counts, and those into a bar series for a chart. Given edges are
 * searched directly; the other rules drop values that are not finite, settle equal values with one
 * bin, and otherwise agree on a start, width and count from which both the edges and each value's
 * bin follow by arithmetic. Where no such layout fits in finite numbers, even edges from lowest to
 * highest value are searched instead. The variant for sorted values takes the same decisions but
 * reads its quartiles by index. The early returns matter to the order: the layout arithmetic
 * relies on lo < hi.
 */
#include "vorla-ui/plot/histogram.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/plot/axis.hpp"
#include "vorla-ui/plot/plot_number.hpp"
#include "vorla-ui/plot/series.hpp"

namespace vorla {

namespace {

// IEEE 754 totalOrder as an integer key: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
std::int64_t total_order_key(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    // For a negative number the shift makes a mask of every bit but the sign, so larger magnitudes
    // get smaller keys; for the rest the mask is 0. Thus -0 becomes -1, just below +0 at 0.
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

bool total_less(double a, double b) { return total_order_key(a) < total_order_key(b); }

// An edge as a list shows it: whole numbers keep a ".0".
std::string edge_text(double v) {
    std::string text = shortest_text(v);
    // "3" becomes "3.0", while "0.25", "1e9" and "inf" hold other characters and stay as they are.
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

void check_edges(const std::vector<double>& edges) {
    bool good = edges.size() >= 2 && std::all_of(edges.begin(), edges.end(), [](double e) { return std::isfinite(e); });
    // Equal neighbours fail too, since they would make a bin that can hold nothing. The loop stops
    // at the first bad pair.
    for (std::size_t i = 1; good && i < edges.size(); ++i) good = edges[i] > edges[i - 1];
    if (good) return;
    std::string list;
    for (const double e : edges) list += (list.empty() ? "" : ", ") + edge_text(e);
    broken_invariant(fmt::format("Bins::Edges: at least two edges, finite and ascending: [{}]", list));
}

void check_width(double width) {
    // A NaN width fails the first comparison and infinity the second test, so both reach the
    // message.
    if (width > 0 && std::isfinite(width)) return;
    broken_invariant(fmt::format("Bins::Width: the width must be a number above zero, not {}", shortest_text(width)));
}

// Each value into bin (edges at or below it) - 1, capped at the last bin; values outside
// the edges are skipped.
std::vector<std::uint64_t> count_by_search(std::span<const double> values, const std::vector<double>& edges) {
    std::vector<std::uint64_t> counts(edges.size() - 1, 0);
    for (const double v : values) {
        // Written as a negated range test so that NaN, which fails both comparisons, is skipped as
        // well.
        if (!(v >= edges.front() && v <= edges.back())) continue;
        // With edges 0, 1, 2 the value 1 has two edges at or below it and goes into bin 1; the
        // value 2 has three, which would be bin 2, and the cap puts it into bin 1. The range test
        // above makes this at least 1, so the subtraction cannot wrap.
        const auto at = static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin());
        ++counts[std::min(at - 1, counts.size() - 1)];
    }
    return counts;
}

// The layout must have at least one bin, or count - 1 wraps around.
std::size_t aligned_bin(double x, const BinLayout& layout) {
    const double last = static_cast<double>(layout.count - 1);
    // Halves keep the difference from overflowing.
    const double u = std::floor((x * 0.5 - layout.start * 0.5) / (layout.width * 0.5));
    // The highest value can land one past the end: with start 0, width 2 and 5 bins, 10 gives 5
    // and is capped at 4. Anything below 1 or not finite goes into bin 0, so the cast never sees a
    // negative number or NaN.
    return static_cast<std::size_t>(u >= 1 && std::isfinite(u) ? std::min(u, last) : 0.0);
}

std::vector<std::uint64_t> count_aligned(std::span<const double> values, const BinLayout& layout) {
    std::vector<std::uint64_t> counts(layout.count, 0);
    for (const double x : values) ++counts[aligned_bin(x, layout)];
    return counts;
}

// The same counts over ascending values, whose bins never fall along the list.
std::vector<std::uint64_t> count_aligned_sorted(std::span<const double> sorted, const BinLayout& layout) {
    std::vector<std::uint64_t> counts(layout.count, 0);
    auto from = sorted.begin();
    while (from != sorted.end()) {
        const std::size_t bin = aligned_bin(*from, layout);
        // The element at the front always satisfies the test, so each pass moves on by at least
        // one value. Bins without values cost nothing, as the next pass starts from the next
        // value's own bin.
        const auto to = std::partition_point(from, sorted.end(), [&](double x) { return aligned_bin(x, layout) == bin; });
        counts[bin] += static_cast<std::uint64_t>(to - from);
        from = to;
    }
    return counts;
}

// Freedman–Diaconis or Sturges over finite values lo < hi with their quartiles.
std::optional<BinLayout> auto_layout(double lo, double hi, std::uint64_t n, double q1, double q3) {
    const double count = static_cast<double>(n);
    const double fd = 2 * (q3 - q1) / std::cbrt(count);
    const double st = (hi - lo) / (std::log2(count) + 1);
    // When the middle half of the values is equal, fd is 0 and the range-based width is used. For
    // 1000 values with quartiles 5 apart over a range of 20, fd is 1 and st about 1.82, so 1 is
    // passed on for rounding.
    return bin_layout(lo, hi, nice_step(fd > 0 && fd < st ? fd : st));
}

// One bin around lo when every value equals it.
Histogram single_bin(double lo, std::uint64_t n) {
    // The half width is 5% of the magnitude but at least 0.5: 100 gives 95 to 105, and 0 gives
    // -0.5 to 0.5 rather than a bin of no width.
    const double d = std::max(std::fabs(lo) * 0.05, 0.5);
    return Histogram{{lo - d, lo + d}, {n}};
}

// Needs n of at least 1, as the logarithm of 0 is not finite; callers return early on empty lists.
// 1000 values give 10 + 1 = 11 bins.
std::uint64_t fallback_bins(std::uint64_t n) {
    return static_cast<std::uint64_t>(std::ceil(std::log2(static_cast<double>(n)))) + 1;
}

std::uint64_t clamp_bins(std::uint64_t count) { return std::clamp<std::uint64_t>(count, 1, Bins::max_bins); }

}  // namespace

std::vector<double> Bins::width_edges(double start, double width, std::uint64_t count) {
    std::vector<double> edges;
    edges.reserve(count + 1);
    // Each edge is multiplied out rather than added to the one before, so rounding errors do not
    // pile up along the list.
    for (std::uint64_t i = 0; i <= count; ++i) edges.push_back(start + static_cast<double>(i) * width);
    return edges;
}

// Weighting the two ends avoids forming hi - lo, which may overflow for the ranges that end up
// here. The count must not be 0, as it divides.
std::vector<double> Bins::even_edges(double lo, double hi, std::uint64_t count) {
    std::vector<double> edges;
    edges.reserve(count + 1);
    for (std::uint64_t i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        edges.push_back(t * hi + (1 - t) * lo);
    }
    return edges;
}

std::vector<double> finite_values(std::span<const double> values) {
    std::vector<double> finite;
    finite.reserve(values.size());
    std::copy_if(values.begin(), values.end(), std::back_inserter(finite), [](double v) { return std::isfinite(v); });
    return finite;
}

std::vector<double> quantiles(std::span<double> values, std::span<const double> fractions) {
    ensure(!values.empty(), "quantiles: at least one value");
    const std::size_t n = values.size();
    std::vector<double> result;
    result.reserve(fractions.size());
    // Each fraction selects afresh over the whole list, so the order left by the one before does
    // not matter and fractions may come in any order.
    for (const double f : fractions) {
        // fmax and fmin take a NaN fraction as 0.
        const double a = std::fmin(std::fmax(f, 0.0), 1.0) * static_cast<double>(n - 1);
        const auto k = static_cast<std::size_t>(std::floor(a));
        // The total order keeps the comparison consistent even if the list holds NaN, which plain
        // < would not.
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end(), total_less);
        double q = values[k];
        // After the selection nothing behind position k is smaller, so the least of that tail is
        // the next order statistic. For 1, 2, 3, 4 and 0.25, a is 0.75 and the result 1 + 1 * 0.75
        // = 1.75. At the last position there is no tail to look in.
        if (k < n - 1) {
            const double next = *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(k) + 1, values.end(),
                                                  total_less);
            q += (next - q) * (a - static_cast<double>(k));
        }
        result.push_back(q);
    }
    return result;
}

std::optional<BinLayout> bin_layout(double lo, double hi, double width) {
    const double least = nice_step((hi - lo) / static_cast<double>(Bins::max_bins) * 1.5);
    double start = 0;
    double count = 0;
    for (;;) {
        start = std::floor(lo / width) * width;
        // The extra bin keeps the highest value below the last edge: 3 to 15 in steps of 5 starts
        // at 0 and takes 4 bins, up to 20.
        count = std::floor((hi - start) / width) + 1;
        // Also ends the loop when widening has driven the width to infinity.
        if (!std::isfinite(width) || !std::isfinite(start) || !std::isfinite(count)) return std::nullopt;
        if (count <= static_cast<double>(Bins::max_bins)) break;
        width = std::max(2 * width, least);
    }
    const auto bins = static_cast<std::uint64_t>(std::max(count, 1.0));
    // This is the last edge as width_edges will compute it.
    if (!std::isfinite(static_cast<double>(bins) * width + start)) return std::nullopt;
    return BinLayout{start, width, bins};
}

Histogram histogram(std::span<const double> values, const Bins& bins) {
    if (const auto* edges = std::get_if<Bins::Edges>(&bins.rule)) {
        check_edges(edges->edges);
        return Histogram{edges->edges, count_by_search(values, edges->edges)};
    }
    // Has to come before the return for empty lists, so that a bad width is reported whatever the
    // values are.
    if (const auto* width = std::get_if<Bins::Width>(&bins.rule)) check_width(width->width);

    // Counting does not depend on the order, so the quartiles may reorder this list.
    std::vector<double> finite = finite_values(values);
    if (finite.empty()) return {};
    const auto [low, high] = std::minmax_element(finite.begin(), finite.end());
    // Copied out because quantiles reorders the list these iterators point into.
    const double lo = *low;
    const double hi = *high;
    const auto n = static_cast<std::uint64_t>(finite.size());
    if (lo == hi) return single_bin(lo, n);

    std::optional<BinLayout> layout;
    // Two finite ends can be too far apart for a double, as -1e308 and 1e308 are; the layout then
    // stays empty.
    if (std::isfinite(hi - lo)) {
        if (const auto* count = std::get_if<Bins::Count>(&bins.rule)) {
            const std::uint64_t b = clamp_bins(count->count);
            // These bins start at the lowest value itself and are not aligned to multiples of the
            // width.
            layout = BinLayout{lo, (hi - lo) / static_cast<double>(b), b};
        } else if (const auto* width = std::get_if<Bins::Width>(&bins.rule)) {
            layout = bin_layout(lo, hi, width->width);
        } else {
            const double fractions[] = {0.25, 0.75};
            const std::vector<double> q = quantiles(finite, fractions);
            layout = auto_layout(lo, hi, n, q[0], q[1]);
        }
    }
    if (layout) return Histogram{Bins::width_edges(layout->start, layout->width, layout->count),
                                 count_aligned(finite, *layout)};

    // Reached when the range overflows or bin_layout gives none. A requested count is still
    // honoured; the other rules take theirs from the number of values.
    const auto* count = std::get_if<Bins::Count>(&bins.rule);
    const std::uint64_t b = clamp_bins(count ? count->count : fallback_bins(n));
    std::vector<double> edges = Bins::even_edges(lo, hi, b);
    std::vector<std::uint64_t> counts = count_by_search(finite, edges);
    return Histogram{std::move(edges), std::move(counts)};
}

Histogram auto_histogram_of_sorted(std::span<const double> sorted) {
    if (sorted.empty()) return {};
    // In an ascending list checking the two ends is enough, since the rest lie between them; the
    // order itself is the caller's duty.
    ensure(std::isfinite(sorted.front()) && std::isfinite(sorted.back()),
           "auto_histogram_of_sorted: the values are finite");
    const double lo = sorted.front();
    const double hi = sorted.back();
    const auto n = static_cast<std::uint64_t>(sorted.size());
    if (lo == hi) return single_bin(lo, n);
    if (std::isfinite(hi - lo)) {
        // The order statistics as quantiles interpolates them.
        auto quartile = [&](double f) {
            const double a = f * static_cast<double>(n - 1);
            const auto k = static_cast<std::size_t>(std::floor(a));
            double q = sorted[k];
            if (k < n - 1) q += (sorted[k + 1] - q) * (a - static_cast<double>(k));
            return q;
        };
        if (const std::optional<BinLayout> layout = auto_layout(lo, hi, n, quartile(0.25), quartile(0.75)))
            return Histogram{Bins::width_edges(layout->start, layout->width, layout->count),
                             count_aligned_sorted(sorted, *layout)};
    }
    std::vector<double> edges = Bins::even_edges(lo, hi, clamp_bins(fallback_bins(n)));
    std::vector<std::uint64_t> counts = count_by_search(sorted, edges);
    return Histogram{std::move(edges), std::move(counts)};
}

Series Series::histogram(std::string name, Histogram counted) {
    std::vector<double> ys(counted.counts.begin(), counted.counts.end());
    // There is one more edge than counts, so a closing 0 gives the series as many ys as xs. An
    // empty histogram stays empty on both sides.
    if (!counted.edges.empty()) ys.push_back(0.0);
    return Series(SeriesKind::HistogramBars, std::move(name), std::move(counted.edges), std::move(ys));
}

Series Series::histogram(std::string name, std::span<const double> values, const Bins& bins) {
    // The qualified name is needed because inside Series the member functions hide the free one.
    return histogram(std::move(name), vorla::histogram(values, bins));
}

}  // namespace vorla
