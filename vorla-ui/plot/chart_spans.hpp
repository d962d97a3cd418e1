#pragma once
// The spans a chart shows on its three axes, and the spans fitted to its data when the
// user has not panned or zoomed: the values' ranges with room for bars and boxes, the
// baseline of bars and areas, stacked totals, defaults for axes without data, the axes'
// fixed ranges, the guard against spans too narrow to subdivide, and 5 % of headroom on
// the vertical axes.

#include <span>

#include "vorla-ui/plot/axis.hpp"

namespace vorla {

struct Series;

struct ChartSpans {
    PlotSpan x;
    PlotSpan left;
    PlotSpan right;

    friend bool operator==(const ChartSpans&, const ChartSpans&) = default;
};

// The spans that fit the visible series; never fails (non-finite values are skipped,
// overflows clamped).
ChartSpans data_spans(const Axis& x_axis, const Axis& y_axis, const Axis& right_axis,
                      std::span<const Series> series, bool stacked);

}  // namespace vorla
