/*
 * Fits a chart's three axes to its visible series in one pass over their points. Finite values
 * widen a shared x range and the y range of the series' side, with stacked bars adding up from one
 * series to the next. Axes that received nothing then get a default, the x range gains room for
 * bars and boxes, and fixed axis ranges replace the fitted ones. The vertical ranges get their
 * headroom last. Padding and gaps are worked out in axis units, so on a log axis they are decades.
 */
#include "vorla-ui/plot/chart_spans.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "vorla-ui/plot/series.hpp"

namespace vorla {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

// Starts inverted, so the first included value sets both ends. Callers include finite values only,
// which lets empty() judge by the low end alone.
struct Range {
    double low = infinity;
    double high = -infinity;

    void include(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool empty() const { return !std::isfinite(low); }
};

bool is_log(const Axis& axis) { return axis.scale == AxisScale::Log; }

// The smallest positive step between consecutive finite xs of the visible series of `kind`,
// in axis units.
std::optional<double> smallest_gap(std::span<const Series> series, SeriesKind kind, bool log_x) {
    std::optional<double> gap;
    for (const Series& s : series) {
        if (!s.visible || s.kind != kind) continue;
        const std::vector<double>& xs = *s.xs;
        for (std::size_t k = 1; k < xs.size(); ++k) {
            // A non-finite x breaks the chain and is not bridged: 1, NaN, 3 yields no gap at all.
            if (!std::isfinite(xs[k - 1]) || !std::isfinite(xs[k])) continue;
            const double d = to_axis_units(log_x, xs[k]) - to_axis_units(log_x, xs[k - 1]);
            // Repeated xs (step 0) and backward steps do not count, so the result stays empty when
            // no x rises.
            if (d > 0 && (!gap || d < *gap)) gap = d;
        }
    }
    return gap;
}

// The vertical span from the data range, with 5 % of headroom; a linear span starting at
// exactly 0 keeps its bottom there.
PlotSpan vertical_span(const Axis& axis, const Range& data) {
    // A fixed range gets no headroom and ignores the data.
    if (axis.range) return guarded_span(axis.scale, axis.range->lo, axis.range->hi);
    const double lo = data.low;
    const double hi = data.high;
    if (is_log(axis)) {
        const double a = to_axis_units(true, lo);
        const double b = to_axis_units(true, hi);
        // At least a tenth of a decade on each side, so a single value still gets a span: 10 alone
        // gives 10^0.9 to 10^1.1, while 1 to 10000 is padded by 0.2 decades.
        const double p = std::max(0.05 * (b - a), 0.1);
        return axis_span(axis.scale, from_axis_units(true, a - p), from_axis_units(true, b + p));
    }
    // The spread must exceed rounding error at the data's magnitude (taken as at least 1); equal
    // or nearly equal values go to guarded_span instead. Data from 100 to 200 becomes 95 to 205,
    // and 0 to 200 becomes 0 to 210.
    if (hi - lo > std::max({std::fabs(lo), std::fabs(hi), 1.0}) * std::numeric_limits<double>::epsilon()) {
        const double p = 0.05 * (hi - lo);
        return axis_span(axis.scale, lo == 0 ? 0.0 : lo - p, hi + p);
    }
    return guarded_span(axis.scale, lo, hi);
}

}  // namespace

ChartSpans data_spans(const Axis& x_axis, const Axis& y_axis, const Axis& right_axis,
                      std::span<const Series> series, bool stacked) {
    const bool log_x = is_log(x_axis);
    Range x;
    Range left;
    Range right;
    bool has_bars = false;
    bool has_boxes = false;
    // (side, the bits of x) -> (negative sum, non-negative sum) of stacked bars.
    std::map<std::pair<AxisSide, std::uint64_t>, std::pair<double, double>> stacks;

    for (const Series& s : series) {
        if (!s.visible) continue;
        Range& y = s.side == AxisSide::Right ? right : left;
        const bool log_y = is_log(s.side == AxisSide::Right ? right_axis : y_axis);
        const std::vector<double>& xs = *s.xs;
        const std::vector<double>& ys = *s.ys;
        auto include_x = [&](double v) {
            // Zero and negative values have no place on a log axis and are left out of its range.
            if (!log_x || v > 0) x.include(v);
        };
        auto include_y = [&](double v) {
            if (!log_y || v > 0) y.include(v);
        };
        switch (s.kind) {
            case SeriesKind::HistogramBars: {
                // Bin k lies between edges k and k + 1, so 4 edges give at most 3 bins however
                // many counts there are. Testing for fewer than 2 edges first keeps the unsigned
                // subtraction from wrapping.
                const std::size_t bins = xs.size() < 2 ? 0 : std::min(ys.size(), xs.size() - 1);
                for (std::size_t k = 0; k < bins; ++k) {
                    if (!std::isfinite(ys[k]) || !std::isfinite(xs[k]) || !std::isfinite(xs[k + 1])) continue;
                    include_x(xs[k]);
                    include_x(xs[k + 1]);
                    include_y(ys[k]);
                }
                if (!log_y) y.include(0);
                break;
            }
            case SeriesKind::Boxes: {
                const std::vector<BoxSummary>& boxes = *s.boxes;
                for (std::size_t k = 0; k < std::min(xs.size(), boxes.size()); ++k) {
                    const BoxSummary& box = boxes[k];
                    const bool finite = std::isfinite(xs[k]) && std::isfinite(box.low) && std::isfinite(box.q1) &&
                                        std::isfinite(box.median) && std::isfinite(box.q3) && std::isfinite(box.high);
                    if (!finite) continue;
                    has_boxes = true;
                    include_x(xs[k]);
                    const auto [lo, hi] = box.extent();
                    include_y(lo);
                    include_y(hi);
                }
                break;
            }
            default: {
                const bool stack = s.kind == SeriesKind::Bars && stacked;
                for (std::size_t k = 0; k < std::min(xs.size(), ys.size()); ++k) {
                    if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) continue;
                    include_x(xs[k]);
                    double v = ys[k];
                    if (stack) {
                        // The side is part of the key, so left and right bars at one x stack
                        // apart. Matching by bits means xs must be identical to share a stack; 0.0
                        // and -0.0 do not.
                        auto& [negative, positive] = stacks[{s.side, std::bit_cast<std::uint64_t>(xs[k])}];
                        double& sum = v >= 0 ? positive : negative;
                        // A total that overflows stays the largest finite value.
                        sum = std::clamp(sum + v, -largest, largest);
                        // The running total is what the range must hold: 3, -2 and 4 at one x
                        // include 3, -2 and 7.
                        v = sum;
                    }
                    include_y(v);
                }
                if (s.kind == SeriesKind::Bars) has_bars = true;
                if ((s.kind == SeriesKind::Bars || s.kind == SeriesKind::Area) && !log_y) y.include(0);
                break;
            }
        }
    }

    auto fill_default = [](Range& range, const Axis& axis) {
        if (range.empty()) range = is_log(axis) ? Range{1, 10} : Range{0, 1};
    };
    // Must come before the padding, which needs finite ends.
    fill_default(x, x_axis);
    fill_default(left, y_axis);
    fill_default(right, right_axis);

    if (has_bars || has_boxes) {
        double pad = 0;
        // Half the smallest gap leaves room for the outer bars: xs 1, 2, 4 give 0.5 to 4.5.
        // Without a gap the pad is half a unit, so a lone bar at 5 gets 4.5 to 5.5.
        if (has_bars) pad = smallest_gap(series, SeriesKind::Bars, log_x).value_or(1.0) / 2;
        if (has_boxes) pad = std::max(pad, smallest_gap(series, SeriesKind::Boxes, log_x).value_or(1.0) / 2);
        x.low = from_axis_units(log_x, to_axis_units(log_x, x.low) - pad);
        x.high = from_axis_units(log_x, to_axis_units(log_x, x.high) + pad);
    }
    // Applied after the padding, so a fixed x range is shown without room added for bars or boxes.
    if (x_axis.range) x = Range{x_axis.range->lo, x_axis.range->hi};

    return ChartSpans{guarded_span(x_axis.scale, x.low, x.high), vertical_span(y_axis, left),
                      vertical_span(right_axis, right)};
}

}  // namespace vorla
