#pragma once
// One named list of data points that a chart draws as lines, points, areas, steps, bars,
// histogram bars or box plots. The lists are immutable and shared: copying a Series copies
// its name and shares the lists, and a chart tells unchanged data by the identity of the
// lists it is given, never by their values.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct Axis;
class ChartWidget;
struct ChartSpans;
struct PlotPoint;
class ScatterGrid;
struct Bins;
struct Histogram;

enum class AxisSide : std::uint8_t { Left = 0, Right = 1 };

enum class SeriesKind : std::uint8_t {
    Line = 0,
    Points = 1,
    Area = 2,
    Steps = 3,
    Bars = 4,
    // One bar per bin from x k to x k + 1, y k high; the last y is not drawn.
    HistogramBars = 5,
    Boxes = 6,
};

// The five-number summary of one box plot, with the values drawn beyond the whiskers.
struct BoxSummary {
    double low = 0.0;
    double q1 = 0.0;
    double median = 0.0;
    double q3 = 0.0;
    double high = 0.0;
    std::vector<double> outliers;

    // The lowest and highest finite value of the summary, outliers included; (+inf, -inf)
    // when none is finite.
    std::pair<double, double> extent() const;

    // Compared as numbers, so a NaN anywhere makes two summaries unequal.
    friend bool operator==(const BoxSummary&, const BoxSummary&) = default;
};

using SharedValues = std::shared_ptr<const std::vector<double>>;
using SharedBoxes = std::shared_ptr<const std::vector<BoxSummary>>;

struct Series {
    std::string name;
    SharedValues xs;
    // As many as xs.
    SharedValues ys;
    // Read only by Boxes series, which use the first min(xs, boxes) points.
    SharedBoxes boxes;
    // None takes the chart's palette colour for the series' position.
    std::optional<Rgba> color;
    // A hidden series takes no part in reduction, painting or the chart's spans.
    bool visible = true;
    AxisSide side = AxisSide::Left;
    SeriesKind kind = SeriesKind::Line;

    // Takes both lists over; stops when their lengths differ. Boxes start empty.
    Series(SeriesKind kind, std::string name, std::vector<double> xs, std::vector<double> ys);

    // The histogram of `values` as HistogramBars: the edges as xs, the counts and one
    // trailing 0 as ys (no points at all for an empty histogram).
    static Series histogram(std::string name, std::span<const double> values, const Bins& bins);
    // The same of a histogram already counted.
    static Series histogram(std::string name, Histogram counted);

    // An empty hidden line, for an index where neither side of a transition shows a series.
    static Series placeholder();
    // The series on screen at progress t of a data transition from `old` to `now` (either may
    // be absent): points move pairwise, surplus points gather on or come out of the other
    // side's last point, bars and vanishing series sink to the baseline; boxes and a change of
    // kind or side show the new series at once.
    static Series blend(const ChartWidget& chart, const Series* old, const Series* now, const ChartSpans& to_spans,
                        double t);

    // What to paint of the series within the shown spans on a plot of width x height
    // pixels, into `out`: line-like kinds decimated, points thinned (through `grid`),
    // nothing for hidden series and for bars, histogram bars and boxes, which paint their
    // own lists.
    void reduce_for_paint(const Axis& x_axis, const Axis& y_axis, const Axis& right_axis, const ChartSpans& spans,
                          std::uint32_t width, std::uint32_t height, ScatterGrid& grid,
                          std::vector<PlotPoint>& out) const;
};

}  // namespace vorla
