/*
 * Tests the two ways a series is cut down to what the pixels can show. decimate works on lines: it
 * takes the stretch of xs inside the span plus a neighbour on each side, and if that holds more
 * than four points a column it keeps only the first, lowest, highest and last of each column.
 * thin_scatter works on loose points: it drops those outside the spans and, when there are many,
 * keeps the first in each pixel cell, using a ScatterGrid that callers reuse.
 * Series::reduce_for_paint picks between them by kind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "vorla-ui/plot/chart_spans.hpp"
#include "vorla-ui/plot/reduce.hpp"
#include "vorla-ui/plot/series.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

using testing::nan;
using testing::inf;

// With the default start each x equals its index, which lets tests find the matching y from a kept
// point's x.
std::vector<double> ascending(std::size_t n, double from = 0) {
    std::vector<double> xs(n);
    for (std::size_t i = 0; i < n; ++i) xs[i] = from + static_cast<double>(i);
    return xs;
}

std::vector<PlotPoint> decimated(bool log_x, std::span<const double> xs, std::span<const double> ys, PlotSpan span,
                                 std::uint32_t width) {
    std::vector<PlotPoint> out;
    decimate(log_x, xs, ys, span, width, out);
    return out;
}

// The grid belongs to the caller, so one test can pass the same grid to many calls and see whether
// marks carry over.
std::vector<PlotPoint> thinned(std::span<const double> xs, std::span<const double> ys, PlotSpan x_span,
                               PlotSpan y_span, std::uint32_t width, std::uint32_t height, ScatterGrid& grid) {
    std::vector<PlotPoint> out;
    thin_scatter(xs, ys, x_span, y_span, false, false, width, height, grid, out);
    return out;
}

// A line with more than 4 x width points in its stretch, so that it is bucketed.
struct Bucketed {
    std::vector<double> xs = ascending(1000);
    std::vector<double> ys = std::vector<double>(1000, 0.0);
    // 10 columns over 0..1000: 100 xs a column.
    std::vector<PlotPoint> reduce() const { return decimated(false, xs, ys, PlotSpan{0, 1000}, 10); }
};

// 800 points are exactly 4 x 200, the most that is kept without buckets. Only the NaN and the
// infinite y go, leaving 798, and since index 10 is gone the tenth place holds x = 11.
TEST(Decimate, ShortStretchesAreKeptWholeButNonFiniteYs) {
    std::vector<double> xs = ascending(800);
    std::vector<double> ys(800, 1.0);
    ys[10] = nan;
    ys[20] = -inf;
    const std::vector<PlotPoint> kept = decimated(false, xs, ys, PlotSpan{0, 799}, 200);
    EXPECT_EQ(kept.size(), 798u);
    EXPECT_EQ(kept[10], (PlotPoint{11, 1}));
}

// What counts against the limit is the stretch in view, not the whole line. 501 to 600 are 100
// points, and with 500 and 601 outside they make 102. The outer two let the line run on to both
// edges of the plot.
TEST(Decimate, ZoomedInKeepsOnePointBeyondEachSide) {
    const std::vector<double> xs = ascending(100000);
    const std::vector<double> ys(100000, 2.0);
    const std::vector<PlotPoint> kept = decimated(false, xs, ys, PlotSpan{500.5, 600.5}, 200);
    ASSERT_EQ(kept.size(), 102u);
    EXPECT_EQ(kept.front().x, 500);
    EXPECT_EQ(kept.back().x, 601);
}

TEST(Decimate, LongLinesKeepFourPointsAColumnAndTheirSpikes) {
    std::vector<double> xs = ascending(100000);
    std::vector<double> ys(100000);
    for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = std::sin(static_cast<double>(i) * 0.001);
    ys[50123] = 1000;
    const std::vector<PlotPoint> kept = decimated(false, xs, ys, PlotSpan{0, 99999}, 200);
    // Four points for each of 200 columns, with room for the neighbour beyond each side.
    EXPECT_LE(kept.size(), 4u * 200 + 2);
    EXPECT_GT(kept.size(), 400u);
    // A lone spike survives because it is the highest point of its column.
    EXPECT_NE(std::find(kept.begin(), kept.end(), PlotPoint{50123, 1000}), kept.end());
    // Index order, and every point one of the line's own.
    for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_LT(kept[i - 1].x, kept[i].x);
    for (const PlotPoint& p : kept) ASSERT_EQ(ys[static_cast<std::size_t>(p.x)], p.y);
}

// One point may fill several roles and is then emitted once. In 3, 3, 3, 3 the first is also the
// lowest and the highest, so only it and the last remain. In 2, 8, 0, 5, 3, 6 the points 5 and 3
// have no role and go.
TEST(Decimate, BucketsEmitFirstLowestHighestAndLastInIndexOrder) {
    struct Case {
        std::vector<double> column;
        std::vector<double> kept;
    };
    for (const Case& c : {Case{{5, 1, 9, 1}, {5, 1, 9, 1}},
                          {{5, 9, 1, 9}, {5, 9, 1, 9}},
                          {{3, 3, 3, 3}, {3, 3}},
                          {{4}, {4}},
                          {{2, 8, 0, 5, 3, 6}, {2, 8, 0, 6}}}) {
        // Column 3 (xs 300..399) holds only the case's points at 300, 301, ...; the rest of
        // the column's points are not finite and skipped.
        Bucketed line;
        for (std::size_t i = 300; i < 400; ++i) line.ys[i] = nan;
        for (std::size_t i = 0; i < c.column.size(); ++i) line.ys[300 + i] = c.column[i];
        const std::vector<PlotPoint> kept = line.reduce();
        std::vector<double> column;
        for (const PlotPoint& p : kept)
            if (p.x >= 300 && p.x < 400) column.push_back(p.y);
        EXPECT_EQ(column, c.kept) << c.column.size();
    }
    // Among equal lows the first stays: the lowest of 5, 1, 9, 1 is the point at 301.
    Bucketed line;
    // Were the later 1 taken as the lowest, it would coincide with the last point at 303, and the
    // column would hold three points instead of four.
    for (std::size_t i = 300; i < 400; ++i) line.ys[i] = nan;
    line.ys[300] = 5, line.ys[301] = 1, line.ys[302] = 9, line.ys[303] = 1;
    std::vector<double> column_xs;
    for (const PlotPoint& p : line.reduce())
        if (p.x >= 300 && p.x < 400) column_xs.push_back(p.x);
    EXPECT_EQ(column_xs, (std::vector<double>{300, 301, 302, 303}));
}

// The rule of one neighbour beyond each side holds even when nothing lies inside: a span to the
// right of the data keeps the last point, one to the left the first. No points, or only NaN ys,
// give an empty list.
TEST(Decimate, SpansThatMissTheData) {
    const std::vector<double> xs = ascending(10000);
    const std::vector<double> ys(10000, 1.0);
    EXPECT_EQ(decimated(false, xs, ys, PlotSpan{20000, 30000}, 100), (std::vector<PlotPoint>{{9999, 1}}));
    EXPECT_EQ(decimated(false, xs, ys, PlotSpan{-500, -100}, 100), (std::vector<PlotPoint>{{0, 1}}));
    EXPECT_TRUE(decimated(false, {}, {}, PlotSpan{0, 1}, 100).empty());
    EXPECT_TRUE(decimated(false, xs, std::vector<double>(10000, nan), PlotSpan{0, 10000}, 100).empty());
}

TEST(Decimate, LogarithmicColumns) {
    // 10 columns over 1..1e10: one decade a column, so 10 buckets of 1 to 4 points each.
    std::vector<double> xs;
    for (int i = 0; i < 1000; ++i) xs.push_back(std::pow(10.0, i / 100.0));
    const std::vector<double> ys(1000, 1.0);
    const std::vector<PlotPoint> kept = decimated(true, xs, ys, PlotSpan{1, 1e10}, 10);
    // All ys are equal, so the first point of a column is its lowest and highest too. With its
    // last point that makes two in each of the 10 columns.
    EXPECT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front().x, 1);
}

TEST(Decimate, UnequalListsStop) {
    const std::vector<double> three(3), four(4);
    std::vector<PlotPoint> out;
    EXPECT_DEATH(decimate(false, three, four, PlotSpan{0, 1}, 10, out), HasSubstr("decimate: as many xs as ys (3 xs, 4 ys)"));
    ScatterGrid grid;
    EXPECT_DEATH(thinned(four, three, PlotSpan{0, 1}, PlotSpan{0, 1}, 10, 10, grid),
                 HasSubstr("thin_scatter: as many xs as ys (4 xs, 3 ys)"));
}

TEST(ThinScatter, OnePointAPixelCell) {
    ScatterGrid grid;
    // 2000 points in one pixel of a 100 x 100 plot: only the first survives.
    std::vector<double> xs(2000), ys(2000);
    // The xs spread over less than 0.0002 and the ys over 0.000006, far less than the cell of one
    // unit they start in the middle of.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = 0.5 + static_cast<double>(i) * 1e-7;
        ys[i] = 0.5 + static_cast<double>(i % 7) * 1e-6;
    }
    EXPECT_EQ(thinned(xs, ys, PlotSpan{0, 100}, PlotSpan{0, 100}, 100, 100, grid),
              (std::vector<PlotPoint>{{xs[0], ys[0]}}));
    // 400 points (at most 4 x 100) are kept when they lie within the y span.
    std::vector<double> few_xs(xs.begin(), xs.begin() + 400), few_ys(ys.begin(), ys.begin() + 400);
    // Few points skip the grid but not the y test: 101 lies above the span and NaN is in no span,
    // so 398 of 400 remain.
    few_ys[5] = 101;
    few_ys[6] = nan;
    EXPECT_EQ(thinned(few_xs, few_ys, PlotSpan{0, 100}, PlotSpan{0, 100}, 100, 100, grid).size(),
              398u);
}

TEST(ThinScatter, GridKeepsTheEarliestOfEachCellAcrossCalls) {
    ScatterGrid grid;
    // 5000 points on a 10 x 10 grid, every cell hit many times.
    std::vector<double> xs = ascending(5000), ys(5000);
    for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = static_cast<double>((i * 37) % 100);
    // If marks from an earlier round still counted, cells would look taken and points would be
    // missing, so each round must match the first.
    for (int round = 0; round < 300; ++round) {
        const std::vector<PlotPoint> kept =
            thinned(xs, ys, PlotSpan{0, 5000}, PlotSpan{0, 100}, 10, 10, grid);
        auto cell = [](const PlotPoint& p) {
            return std::pair{static_cast<int>(p.x / 5000 * 10), std::min(9, static_cast<int>(p.y / 100 * 10))};
        };
        std::map<std::pair<int, int>, double> first;
        // try_emplace leaves an existing entry alone, so the map holds the first x seen in each
        // cell. It is the plain answer that the grid must reproduce.
        for (std::size_t i = 0; i < xs.size(); ++i) first.try_emplace(cell({xs[i], ys[i]}), xs[i]);
        ASSERT_EQ(kept.size(), first.size()) << round;
        for (const PlotPoint& p : kept) ASSERT_EQ(first[cell(p)], p.x);
    }
    // One entry for each of the 10 x 10 cells, however many rounds have run.
    EXPECT_EQ(grid.capacity(), 100u);
    // A smaller plot reuses the buffer.
    thinned(xs, ys, PlotSpan{0, 5000}, PlotSpan{0, 100}, 5, 5, grid);
    EXPECT_EQ(grid.capacity(), 100u);
}

// Scatter points are tested against both spans, with the ends counted as inside, so even a y span
// of 1 to 1 keeps points at 1. decimate ignores the y span and adds neighbours: for 3 to 5 it
// keeps 2 to 6.
TEST(ThinScatter, PointsOutsideTheSpansAreNeverKept) {
    ScatterGrid grid;
    const std::vector<double> xs = ascending(100);
    const std::vector<double> above(100, 50.0);
    EXPECT_TRUE(thinned(xs, above, PlotSpan{0, 100}, PlotSpan{0, 10}, 10, 10, grid).empty());
    const std::vector<double> ys(100, 1.0);
    EXPECT_TRUE(thinned(xs, ys, PlotSpan{200, 300}, PlotSpan{0, 10}, 10, 10, grid).empty());
    EXPECT_TRUE(thinned(xs, ys, PlotSpan{-300, -200}, PlotSpan{0, 10}, 10, 10, grid).empty());
    // The ends of both spans are inside.
    EXPECT_EQ(thinned(xs, ys, PlotSpan{3, 5}, PlotSpan{1, 1}, 10, 10, grid).size(), 3u);
    // A line keeps what leaves the plot.
    EXPECT_EQ(decimated(false, xs, above, PlotSpan{3, 5}, 10).size(), 5u);
}

TEST(ReduceForPaint, ByKind) {
    ScatterGrid grid;
    const Axis linear;
    // The ys of 50 lie outside the left span of 0 to 1 but inside the right one of 0 to 100. Loose
    // points therefore vanish on the left and all stay on the right, while lines, areas and steps
    // keep their 11 either way. Bars, histogram bars and boxes give no points here.
    const ChartSpans spans{{0, 10}, {0, 1}, {0, 100}};
    std::vector<double> xs = ascending(11);
    std::vector<double> ys(11, 50.0);
    struct Case {
        SeriesKind kind;
        AxisSide side;
        std::size_t points;
    };
    for (const Case& c : {Case{SeriesKind::Line, AxisSide::Left, 11}, {SeriesKind::Area, AxisSide::Left, 11},
                          {SeriesKind::Steps, AxisSide::Left, 11}, {SeriesKind::Points, AxisSide::Left, 0},
                          {SeriesKind::Points, AxisSide::Right, 11}, {SeriesKind::Bars, AxisSide::Left, 0},
                          {SeriesKind::HistogramBars, AxisSide::Left, 0}, {SeriesKind::Boxes, AxisSide::Left, 0}}) {
        Series s(c.kind, "s", xs, ys);
        s.side = c.side;
        // Starts with a stale point, so the expected sizes hold only if the list is cleared first.
        std::vector<PlotPoint> out{{-1, -1}};
        s.reduce_for_paint(linear, linear, linear, spans, 100, 100, grid, out);
        EXPECT_EQ(out.size(), c.points) << static_cast<int>(c.kind);
        // A hidden series must also empty the list, or the points of the call before would still
        // be painted.
        s.visible = false;
        s.reduce_for_paint(linear, linear, linear, spans, 100, 100, grid, out);
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace vorla
