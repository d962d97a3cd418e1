/*
 * Cuts a series down to the points worth painting at a given pixel size. Lines, areas and steps
 * keep up to four points per pixel column, scatter dots one per pixel cell, and bars and boxes get
 * an empty list. Both reductions find the visible stretch by binary search, so xs must be
 * ascending, and copy short stretches without bucketing. The output list and the grid belong to
 * the caller and are reused from call to call.
 */
#include "vorla-ui/plot/reduce.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/plot/chart_spans.hpp"
#include "vorla-ui/plot/series.hpp"

namespace vorla {

namespace {

void check_lengths(const char* operation, std::size_t xs, std::size_t ys) {
    if (xs != ys) broken_invariant(fmt::format("{}: as many xs as ys ({} xs, {} ys)", operation, xs, ys));
}

std::size_t count_below(std::span<const double> xs, double v) {
    return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), v) - xs.begin());
}

std::size_t count_at_or_below(std::span<const double> xs, double v) {
    return static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), v) - xs.begin());
}

// Maps values onto pixel positions of one axis: (v' - lo') / max(hi' - lo', m) * pixels.
struct PixelScale {
    bool log;
    double origin;
    double extent;
    double pixels;

    PixelScale(bool log, PlotSpan span, std::uint32_t pixels)
        : log(log),
          origin(to_axis_units(log, span.lo)),
          extent(std::max(to_axis_units(log, span.hi) - origin, smallest_normal)),
          pixels(pixels) {}

    double at(double v) const { return (to_axis_units(log, v) - origin) / extent * pixels; }
};

// The whole part, 0 when negative or NaN, capped at count - 1.
std::size_t cell_of(double position, std::uint32_t count) {
    // The negated test catches NaN too. The count must be at least 1; with 10 columns a value at
    // the very end of the span has position 10 and falls into column 9.
    if (!(position > 0)) return 0;
    return static_cast<std::size_t>(std::min(position, static_cast<double>(count - 1)));
}

}  // namespace

// Moving the mark on takes the place of clearing the cells: what earlier calls left behind no
// longer equals it. Zero is never the current mark, so freshly zeroed cells count as free.
void ScatterGrid::begin(std::size_t cells) {
    if (cells_.size() < cells) {
        cells_.assign(cells, 0);
        mark_ = 0;
    }
    // Once the mark wraps round to 0, old cells could match marks to come, so they are wiped and
    // counting restarts at 1.
    if (++mark_ == 0) {
        std::fill(cells_.begin(), cells_.end(), 0);
        mark_ = 1;
    }
}

void decimate(bool log_x, std::span<const double> xs, std::span<const double> ys, PlotSpan x_span,
              std::uint32_t width, std::vector<PlotPoint>& out) {
    check_lengths("decimate", xs.size(), ys.size());
    out.clear();
    const std::size_t below = count_below(xs, x_span.lo);
    // One point beyond each end is kept so that the line runs on to the edges of the plot. For xs
    // 0 to 9 and a span of 3 to 6 this takes indices 2 to 7.
    const std::size_t start = below == 0 ? 0 : below - 1;
    const std::size_t end = std::min(count_at_or_below(xs, x_span.hi) + 1, xs.size());
    if (start >= end) return;
    const std::uint32_t columns = std::max<std::uint32_t>(width, 1);
    const std::size_t stretch = end - start;

    // Four points a column is the most the buckets would normally keep, so a stretch this short is
    // copied, less its ys that are not finite.
    if (stretch <= std::size_t{4} * columns) {
        out.reserve(stretch);
        for (std::size_t i = start; i < end; ++i)
            if (std::isfinite(ys[i])) out.push_back({xs[i], ys[i]});
        return;
    }

    // Room for four points a column and the two outer points; more buckets may come (a
    // point exactly at the span's end, or xs that are not quite ascending), so the list
    // may still grow.
    out.reserve(std::size_t{4} * columns + 2);
    const PixelScale scale(log_x, x_span, columns);
    struct Bucket {
        std::int64_t column;
        std::size_t first, lowest, highest, last;
    };
    Bucket bucket{};
    bool open = false;
    auto emit = [&] {
        // Sorting the indices puts the points back in data order, and repeats are then neighbours:
        // 5, 5, 7, 7 gives two points.
        std::size_t kept[4] = {bucket.first, bucket.lowest, bucket.highest, bucket.last};
        std::sort(std::begin(kept), std::end(kept));
        for (std::size_t i = 0; i < 4; ++i)
            if (i == 0 || kept[i] != kept[i - 1]) out.push_back({xs[kept[i]], ys[kept[i]]});
    };
    for (std::size_t i = start; i < end; ++i) {
        const double y = ys[i];
        if (!std::isfinite(y)) continue;
        // The column is not clamped, so the outer point on the left gets a negative one and does
        // not mix with the first visible column.
        const std::int64_t column = saturating_i64(std::floor(scale.at(xs[i])));
        if (open && column == bucket.column) {
            // Strict comparisons keep the earliest of equal extremes and make the index tests
            // independent of later ties.
            if (y < ys[bucket.lowest]) bucket.lowest = i;
            if (y > ys[bucket.highest]) bucket.highest = i;
            bucket.last = i;
            continue;
        }
        if (open) emit();
        bucket = Bucket{column, i, i, i, i};
        open = true;
    }
    // The last bucket has no following point to close it.
    if (open) emit();
}

void thin_scatter(std::span<const double> xs, std::span<const double> ys, PlotSpan x_span, PlotSpan y_span,
                  bool log_x, bool log_y, std::uint32_t width, std::uint32_t height, ScatterGrid& grid,
                  std::vector<PlotPoint>& out) {
    check_lengths("thin_scatter", xs.size(), ys.size());
    out.clear();
    const std::size_t start = count_below(xs, x_span.lo);
    // Unlike a line, dots need no neighbours outside the span. The maximum keeps end - start from
    // wrapping if the span is reversed.
    const std::size_t end = std::max(count_at_or_below(xs, x_span.hi), start);
    const std::uint32_t columns = std::max<std::uint32_t>(width, 1);
    const std::uint32_t rows = std::max<std::uint32_t>(height, 1);
    // A NaN y fails both comparisons and is dropped on either path below.
    auto within = [&](double y) { return y >= y_span.lo && y <= y_span.hi; };

    if (end - start <= std::size_t{4} * columns) {
        out.reserve(end - start);
        for (std::size_t i = start; i < end; ++i)
            if (within(ys[i])) out.push_back({xs[i], ys[i]});
        return;
    }

    // Must run before the first take, which indexes the cells sized here. The product is formed in
    // size_t so that it does not overflow 32 bits.
    grid.begin(std::size_t{columns} * rows);
    const PixelScale x_scale(log_x, x_span, columns);
    const PixelScale y_scale(log_y, y_span, rows);
    for (std::size_t i = start; i < end; ++i) {
        const double y = ys[i];
        if (!within(y)) continue;
        // Column-major: the ascending xs walk the grid a column at a time.
        const std::size_t cell = cell_of(x_scale.at(xs[i]), columns) * rows + cell_of(y_scale.at(y), rows);
        // The first dot in data order stands for its cell and keeps its own coordinates rather
        // than the cell's.
        if (grid.take(cell)) out.push_back({xs[i], y});
    }
}

void Series::reduce_for_paint(const Axis& x_axis, const Axis& y_axis, const Axis& right_axis,
                              const ChartSpans& spans, std::uint32_t width, std::uint32_t height, ScatterGrid& grid,
                              std::vector<PlotPoint>& out) const {
    // Cleared before any return, so a hidden series or a kind not reduced here leaves no points
    // from the previous one.
    out.clear();
    if (!visible) return;
    const bool log_x = x_axis.scale == AxisScale::Log;
    switch (kind) {
        case SeriesKind::Line:
        case SeriesKind::Area:
        case SeriesKind::Steps: return decimate(log_x, *xs, *ys, spans.x, width, out);
        case SeriesKind::Bars:
        case SeriesKind::HistogramBars:
        case SeriesKind::Boxes: return;
        case SeriesKind::Points: break;
    }
    // The side picks both the scale and the span of y; the two must come from the same axis.
    const bool right = side == AxisSide::Right;
    const bool log_y = (right ? right_axis : y_axis).scale == AxisScale::Log;
    thin_scatter(*xs, *ys, spans.x, right ? spans.right : spans.left, log_x, log_y, width, height, grid, out);
}

}  // namespace vorla
