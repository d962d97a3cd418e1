/*
 * Checks the axis ranges that data_spans works out from a list of series: one span for x and one
 * for each of the two value axes. series() and spans_of() build the input and expect_span()
 * compares the result. The expected numbers follow a few rules: 5 % of headroom on linear value
 * axes, a zero baseline for bars and areas, half the smallest gap as room beside bars and boxes, 1
 * either way for a range of no width, and a clamp at 1e300 either way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "vorla-ui/plot/chart_spans.hpp"
#include "vorla-ui/plot/series.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using testing::nan;
using testing::inf;

Axis log_axis() {
    Axis axis;
    axis.scale = AxisScale::Log;
    return axis;
}

Series series(SeriesKind kind, std::vector<double> xs, std::vector<double> ys, AxisSide side = AxisSide::Left) {
    Series s(kind, "s", std::move(xs), std::move(ys));
    s.side = side;
    return s;
}

// The defaulted axes are linear with no fixed range, so a test names just the axis it is about.
ChartSpans spans_of(const std::vector<Series>& all, bool stacked = false, const Axis& x = {}, const Axis& y = {},
                    const Axis& right = {}) {
    return data_spans(x, y, right, all, stacked);
}

// The tolerance grows with bounds above 1 and stays at 1e-9 below that, so sums and powers of ten
// need not match to the last bit.
void expect_span(const PlotSpan& span, double lo, double hi, const char* what) {
    EXPECT_NEAR(span.lo, lo, 1e-9 * std::max(1.0, std::fabs(lo))) << what;
    EXPECT_NEAR(span.hi, hi, 1e-9 * std::max(1.0, std::fabs(hi))) << what;
}

TEST(DataSpans, DefaultsWithoutData) {
    const ChartSpans linear = spans_of({});
    expect_span(linear.x, 0, 1, "x");
    expect_span(linear.left, 0, 1.05, "left");
    expect_span(linear.right, 0, 1.05, "right");

    const ChartSpans log = spans_of({}, false, log_axis(), log_axis(), log_axis());
    expect_span(log.x, 1, 10, "log x");
    // The default of one decade, 1 to 10, reaches a tenth of a decade past both ends.
    expect_span(log.left, std::pow(10.0, -0.1), std::pow(10.0, 1.1), "log left");

    // Hidden series and non-finite points count for nothing.
    Series hidden = series(SeriesKind::Line, {5, 6}, {7, 8});
    hidden.visible = false;
    // Each of the three points has one non-finite coordinate, so none is left and the defaults
    // apply.
    const ChartSpans ignored = spans_of({hidden, series(SeriesKind::Line, {nan, 1, inf}, {1, nan, 2})});
    expect_span(ignored.x, 0, 1, "ignored x");
    expect_span(ignored.left, 0, 1.05, "ignored left");
}

TEST(DataSpans, LinesGetHeadroomAndKeepABottomAtZero) {
    struct Case {
        SeriesKind kind;
        std::vector<double> ys;
        double lo;
        double hi;
    };
    // From 2 to 12 the range is 10 and 5 % of it is 0.5, added at both ends. Bars and areas start
    // at 0, so 5 % of 12 gives 0.6 on top alone. A flat 3 widens to 2..4. A bottom at zero stays
    // put, but a top at zero still gets headroom, as -10..0 shows.
    for (const Case& c : {Case{SeriesKind::Line, {2, 12}, 1.5, 12.5},
                          {SeriesKind::Line, {0, 10}, 0, 10.5},
                          {SeriesKind::Line, {3, 3}, 2, 4},
                          {SeriesKind::Points, {-10, 0}, -10.5, 0.5},
                          {SeriesKind::Bars, {2, 12}, 0, 12.6},
                          {SeriesKind::Area, {2, 12}, 0, 12.6},
                          {SeriesKind::Steps, {2, 12}, 1.5, 12.5}}) {
        const ChartSpans spans = spans_of({series(c.kind, {1, 2}, c.ys)});
        expect_span(spans.left, c.lo, c.hi, "left");
    }
    expect_span(spans_of({series(SeriesKind::Line, {1, 2}, {2, 12})}).x, 1, 2, "line x");
}

TEST(DataSpans, BarsAndBoxesGetRoomOnX) {
    // The gaps are 1 and 2; half the smaller one, 0.5, goes on either side.
    expect_span(spans_of({series(SeriesKind::Bars, {1, 2, 4}, {1, 1, 1})}).x, 0.5, 4.5, "bars");
    // A single bar has no gap to measure, so it gets 0.5 on either side.
    expect_span(spans_of({series(SeriesKind::Bars, {3}, {1})}).x, 2.5, 3.5, "one bar");

    Series boxes = series(SeriesKind::Boxes, {1, 5}, {0, 0});
    boxes.boxes = std::make_shared<const std::vector<BoxSummary>>(
        std::vector<BoxSummary>{{1, 2, 3, 4, 5, {-7}}, {2, 3, 4, 5, 6, {20}}});
    // Half the boxes' gap is 2, which widens the xs 1..5 to -1..7.
    const ChartSpans box_spans = spans_of({boxes, series(SeriesKind::Bars, {2, 3}, {1, 1})});
    // The boxes' gap of 4 beats the bars' gap of 1.
    expect_span(box_spans.x, -1, 7, "boxes x");
    // Outliers are in, and boxes add no baseline of their own (the bars do).
    expect_span(box_spans.left, -7 - 1.35, 20 + 1.35, "boxes y");

    Series broken = series(SeriesKind::Boxes, {1, 2}, {0, 0});
    broken.boxes = std::make_shared<const std::vector<BoxSummary>>(
        std::vector<BoxSummary>{{1, nan, 3, 4, 5, {100}}, {10, 10, 10, 30, 30, {}}});
    const ChartSpans left_out = spans_of({broken});
    // The first box takes its outlier of 100 and its x of 1 out with it. The other one spans 10 to
    // 30, and 5 % of 20 adds 1 at both ends.
    expect_span(left_out.left, 9, 31, "a box with a non-finite quartile is left out");
    expect_span(left_out.x, 1.5, 2.5, "one box gets 0.5 of room");

    // On a log x axis the room is half the smallest gap in decades.
    const ChartSpans log_bars = spans_of({series(SeriesKind::Bars, {1, 10, 1000}, {1, 1, 1})}, false, log_axis());
    // The gaps are one and two decades, so half a decade goes on either side of 1 and 1000.
    expect_span(log_bars.x, std::pow(10.0, -0.5), std::pow(10.0, 3.5), "log bars");
}

TEST(DataSpans, StackedBarsCoverTheirTotals) {
    expect_span(spans_of({series(SeriesKind::Bars, {1}, {2}), series(SeriesKind::Bars, {1}, {3})}, true).left, 0,
                5.25, "positive");
    // The total is -3 and 5 % of it is 0.15. The top at zero moves up by that much, since only a
    // bottom at zero is held.
    expect_span(spans_of({series(SeriesKind::Bars, {1}, {-1}), series(SeriesKind::Bars, {1}, {-2})}, true).left,
                -3.15, 0.15, "negative");
    // Unstacked, the same bars only reach their own heights.
    expect_span(spans_of({series(SeriesKind::Bars, {1}, {2}), series(SeriesKind::Bars, {1}, {3})}).left, 0, 3.15,
                "unstacked");
    // Stacks are kept apart per side and per x.
    const ChartSpans sides = spans_of({series(SeriesKind::Bars, {1, 2}, {2, 2}),
                                       series(SeriesKind::Bars, {1, 3}, {3, 3}),
                                       series(SeriesKind::Bars, {1}, {4}, AxisSide::Right)},
                                      true);
    // At x = 1 the left bars add up to 2 + 3 = 5, and the bars at 2 and 3 stand alone. The right
    // bar of 4 does not join that stack.
    expect_span(sides.left, 0, 5.25, "left stack");
    expect_span(sides.right, 0, 4.2, "right stack");
    // A total past the largest double stays finite, and the span is clamped.
    const ChartSpans huge =
        spans_of({series(SeriesKind::Bars, {1}, {1e308}), series(SeriesKind::Bars, {1}, {1e308})}, true);
    // 1e308 + 1e308 overflows a double to infinity, so the bound is compared exactly with the
    // clamp.
    EXPECT_EQ(huge.left, (PlotSpan{0, 1e300}));
}

TEST(DataSpans, FixedRangesAndDegenerateGuards) {
    // A fixed range of no width is widened by 1 either way, just like flat data.
    expect_span(spans_of({}, false, Axis().with_range(5, 5)).x, 4, 6, "x range 5..5");
    expect_span(spans_of({series(SeriesKind::Bars, {1, 2}, {1, 1})}, false, Axis().with_range(0, 10)).x, 0, 10,
                "a range replaces the room");
    expect_span(spans_of({series(SeriesKind::Line, {1}, {50})}, false, {}, Axis().with_range(-3, 7)).left, -3, 7,
                "y range has no headroom");
    expect_span(spans_of({}, false, {}, {}, Axis().with_range(0, 0)).right, -1, 1, "right range 0..0");
    expect_span(spans_of({series(SeriesKind::Line, {7, 7}, {1, 2})}).x, 6, 8, "one x");
}

TEST(DataSpans, LogAxesSkipValuesAtOrBelowZero) {
    const ChartSpans spans =
        spans_of({series(SeriesKind::Bars, {-1, 1, 2}, {1, 1000, -5})}, false, log_axis(), log_axis());
    // The -5 has no logarithm and is skipped. The span then covers 1 to 1000, three decades, and 5
    // % of that is 0.15 of a decade at both ends.
    expect_span(spans.left, std::pow(10.0, -0.15), std::pow(10.0, 3.15), "log y, no baseline");
    const ChartSpans line = spans_of({series(SeriesKind::Line, {0, 1, 100}, {1, 2, 3})}, false, log_axis());
    expect_span(line.x, 1, 100, "log x from 1");
}

TEST(DataSpans, HistogramsAndEmptySeries) {
    // Unlike plain bars, histogram bars get no room on x, but they do start at zero.
    const ChartSpans bins = spans_of({series(SeriesKind::HistogramBars, {0, 10, 20}, {3, 5, 0})});
    expect_span(bins.x, 0, 20, "histogram x");
    expect_span(bins.left, 0, 5.25, "histogram y");

    const ChartSpans empty_bars = spans_of({series(SeriesKind::Bars, {}, {})});
    // The baseline counts even without bars, so the range is 0..0 and widens by 1 either way. On x
    // the default 0..1 still gets the 0.5 of room.
    expect_span(empty_bars.left, -1, 1, "empty bars y");
    expect_span(empty_bars.x, -0.5, 1.5, "empty bars x");
    for (const SeriesKind kind : {SeriesKind::Area, SeriesKind::HistogramBars}) {
        const ChartSpans empty = spans_of({series(kind, {}, {})});
        expect_span(empty.left, -1, 1, "empty area y");
        expect_span(empty.x, 0, 1, "empty area x");
    }
    // A line has no baseline to add, so an empty one leaves the default.
    const ChartSpans empty_line = spans_of({series(SeriesKind::Line, {}, {})});
    expect_span(empty_line.left, 0, 1.05, "empty line y");
    // A right-side series puts its values on the right axis only.
    const ChartSpans right = spans_of({series(SeriesKind::Line, {1, 2}, {2, 12}, AxisSide::Right)});
    expect_span(right.right, 1.5, 12.5, "right");
    expect_span(right.left, 0, 1.05, "left stays the default");
}

TEST(DataSpans, HugeDataIsClamped) {
    // The width of this range, 2e308, is itself past the largest double, so headroom taken from it
    // is infinite.
    const ChartSpans spans = spans_of({series(SeriesKind::Line, {-1e308, 1e308}, {-1e308, 1e308})});
    EXPECT_EQ(spans.x, (PlotSpan{-1e300, 1e300}));
    EXPECT_EQ(spans.left, (PlotSpan{-1e300, 1e300}));
    // Bars whose consecutive xs are infinitely far apart.
    const ChartSpans bars = spans_of({series(SeriesKind::Bars, {-1e308, 1e308}, {1, 1})});
    EXPECT_EQ(bars.x, (PlotSpan{-1e300, 1e300}));
}

}  // namespace
}  // namespace vorla
