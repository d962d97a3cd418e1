// Painting one frame of a chart: axis furniture, marks, the series by kind, the zoom box and
// the pointer read-out. Everything read here was laid out before; nothing is shaped.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/plot/dot_sieve.hpp"
#include "vorla-ui/plot/shape.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// What a paint reads of the widget: its inputs and the results of its last layout.
struct ChartPainting {
    // Apart from the two flags it binds references and copies nothing, so it is cheap enough to
    // build per call. It must not outlive the widget.
    explicit ChartPainting(const ChartWidget& chart)
        : widget(chart),
          x_axis(chart.x_axis_),
          y_axis(chart.y_axis_),
          right_axis(chart.right_axis_),
          series(chart.series_),
          x_ticks(chart.x_ticks_),
          y_ticks(chart.y_ticks_),
          right_ticks(chart.right_ticks_),
          x_title_text(chart.x_title_text_),
          y_title_text(chart.y_title_text_),
          right_title_text(chart.right_title_text_),
          hover_labels(chart.hover_labels_),
          drag(chart.drag_),
          bounds(chart.bounds_),
          plot_rect(chart.plot_rect_),
          hover_point(chart.hover_point_),
          has_right_axis(chart.has_right_axis_),
          stacked(chart.stacked_) {}

    // The index refers to `shown`, which during a transition is the blended list and not the
    // widget's own series.
    Rgba series_color(std::span<const Series> shown, std::size_t i) const {
        return widget.series_color(shown, i);
    }

    const ChartWidget& widget;
    const Axis& x_axis;
    const Axis& y_axis;
    const Axis& right_axis;
    const std::vector<Series>& series;
    const std::vector<TickLabel>& x_ticks;
    const std::vector<TickLabel>& y_ticks;
    const std::vector<TickLabel>& right_ticks;
    const std::optional<LaidOutText>& x_title_text;
    const std::optional<LaidOutText>& y_title_text;
    const std::optional<LaidOutText>& right_title_text;
    const std::vector<HoverLabel>& hover_labels;
    const ChartDrag& drag;
    const Rect& bounds;
    const Rect& plot_rect;
    const std::optional<Point>& hover_point;
    bool has_right_axis;
    bool stacked;
};

namespace {

// Replaces the alpha, whereas times_alpha below scales it and so keeps a colour's own translucency
// in the result.
Rgba with_alpha(Rgba color, float alpha) {
    color.a = alpha;
    return color;
}

Rgba times_alpha(Rgba color, float factor) {
    color.a *= factor;
    return color;
}

// Screen mapping of one y side, in axis units (decades on a logarithmic axis).
struct ScreenMap {
    bool log_x = false;
    bool log_y = false;
    // x0 and y0 are the low ends of the spans in axis units, and the scales are pixels per axis
    // unit. The pixel origin is the plot's left edge for x and its bottom edge for y.
    double x0 = 0.0, x_scale = 0.0, plot_x = 0.0;
    double y0 = 0.0, y_scale = 0.0, plot_bottom = 0.0;

    // With the plot's left edge at 50 and 30 pixels per unit from x0 = 0, u = 4 lands at 170.
    double px_units(double u) const { return plot_x + (u - x0) * x_scale; }
    // Subtracts because screen y grows downwards: with the bottom at 200 and 2 pixels per unit
    // from y0 = 0, u = 30 lands at 140.
    double py_units(double u) const { return plot_bottom - (u - y0) * y_scale; }
    double px(double x) const { return px_units(to_axis_units(log_x, x)); }
    double py(double y) const { return py_units(to_axis_units(log_y, y)); }
};

// The x half of the map is the same for both sides; `side` picks the y span and the y scale kind.
// The x and y spans used must each have distinct ends, since their lengths in axis units are
// divisors.
ScreenMap screen_map(const ChartPainting& chart, const ChartSpans& spans, AxisSide side) {
    const bool right = side != AxisSide::Left;
    const Rect& plot = chart.plot_rect;
    ScreenMap map;
    map.log_x = chart.x_axis.scale == AxisScale::Log;
    map.log_y = (right ? chart.right_axis : chart.y_axis).scale == AxisScale::Log;
    const PlotSpan& ys = right ? spans.right : spans.left;
    map.x0 = to_axis_units(map.log_x, spans.x.lo);
    // The length is taken after conversion to axis units, so a logarithmic span from 1 to 1000
    // over 300 pixels gives 100 pixels per decade.
    map.x_scale = double(plot.width) / (to_axis_units(map.log_x, spans.x.hi) - map.x0);
    map.plot_x = plot.x;
    map.y0 = to_axis_units(map.log_y, ys.lo);
    map.y_scale = double(plot.height) / (to_axis_units(map.log_y, ys.hi) - map.y0);
    map.plot_bottom = double(plot.y) + double(plot.height);
    return map;
}

// Output and input match one to one; no point is dropped or clipped here.
std::vector<PlotPoint> screen_points(const ScreenMap& map, std::span<const PlotPoint> points) {
    std::vector<PlotPoint> screen;
    screen.reserve(points.size());
    for (const PlotPoint& p : points) screen.push_back(PlotPoint{map.px(p.x), map.py(p.y)});
    return screen;
}

// The plot rectangle widened by its own size on every side; series shapes are bounded by it
// before the canvas clip, so that far-away coordinates never reach the tessellator.
struct Extended {
    double x_min, y_min, x_max, y_max;

    static Extended of(const Rect& plot) {
        return {double(plot.x) - plot.width, double(plot.y) - plot.height, double(plot.x) + 2.0 * plot.width,
                double(plot.y) + 2.0 * plot.height};
    }
    ClipRect clip() const { return {x_min, y_min, x_max, y_max}; }
    // Clamping the edges of an upright rectangle gives the same shape as clipping it. For slanted
    // lines it would change their direction, so those go through clip() instead.
    double cx(double x) const { return std::clamp(x, x_min, x_max); }
    double cy(double y) const { return std::clamp(y, y_min, y_max); }
};

// Bars stack when they share the side and the exact bits of x, so values that differ by rounding,
// such as 0.1 + 0.2 and 0.3, start separate stacks.
struct StackKey {
    std::uint64_t side;
    std::uint64_t x_bits;
    bool operator==(const StackKey&) const = default;
};

// Small whole numbers stored as doubles differ in their high bits and have zeros below. The shifts
// and the multiplication spread those differences into the low bits. A collision costs time but
// never merges stacks, because the keys are still compared in full.
struct StackKeyHash {
    std::size_t operator()(const StackKey& key) const {
        std::uint64_t h = key.x_bits ^ (key.side * 0x9e3779b97f4a7c15ULL);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return std::size_t(h);
    }
};

// Per (side, bits of x): the negative and the non-negative sums stacked so far.
using StackSums = std::unordered_map<StackKey, std::pair<double, double>, StackKeyHash>;

std::vector<Point> as_points(const std::vector<ShapePoint>& run) {
    std::vector<Point> points;
    points.reserve(run.size());
    for (const ShapePoint& p : run) points.push_back(Point{p.x, p.y});
    return points;
}

// A line that leaves the extended rectangle and comes back is split into several runs, and each is
// drawn as its own polyline.
void draw_runs(MeshPainter& canvas, std::span<const PlotPoint> screen, const Extended& extended, float width,
               Rgba color) {
    for (const std::vector<ShapePoint>& run : clip_polyline(screen, extended.clip()))
        canvas.polyline(as_points(run), width, color);
}

void fill_clipped(MeshPainter& canvas, std::span<const PlotPoint> polygon, const Extended& extended, Rgba color) {
    const std::vector<ShapePoint> clipped = clip_polygon(polygon, extended.clip());
    // A polygon that lies wholly outside leaves fewer than three corners and has nothing to fill.
    if (clipped.size() < 3) return;
    const std::vector<Point> points = as_points(clipped);
    canvas.fill_polygon(points, color);
}

// The area between a line and its baseline row, one simple polygon per stretch on one side
// of the baseline, so that a line crossing its baseline fills both lobes.
void fill_area(MeshPainter& canvas, std::span<const PlotPoint> screen, double base, const Extended& extended,
               Rgba color) {
    const std::vector<PlotPoint> points = finite_pairs(screen);
    if (points.size() < 2) return;
    std::vector<PlotPoint> lobe;
    // Ends the current lobe by dropping from its last point to the baseline and returning beneath
    // its first point. The last point's foot is added before the first one's so that the outline
    // runs round without crossing itself. Points already on the baseline need no foot.
    auto close = [&] {
        if (lobe.size() >= 2) {
            const PlotPoint first = lobe.front();
            const PlotPoint last = lobe.back();
            if (last.y != base) lobe.push_back(PlotPoint{last.x, base});
            if (first.y != base) lobe.push_back(PlotPoint{first.x, base});
            fill_clipped(canvas, lobe, extended, color);
        }
        lobe.clear();
    };
    lobe.push_back(points[0]);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PlotPoint a = points[k - 1];
        const PlotPoint b = points[k];
        const double da = a.y - base;
        const double db = b.y - base;
        // Both signs are tested strictly, so a segment that merely touches the baseline is not
        // split. For a real crossing, da = -10 and db = 30 give t = 0.25, a quarter of the way
        // from a to b.
        if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
            const double t = da / (da - db);
            const PlotPoint crossing{a.x + t * (b.x - a.x), base};
            // The crossing point belongs to both lobes: it is the end of the one being closed and
            // the start of the next.
            lobe.push_back(crossing);
            close();
            lobe.push_back(crossing);
        }
        lobe.push_back(b);
    }
    close();
}

// The smallest positive step between neighbouring xs of the visible series of one kind, in
// axis units; 1 when there is none.
double smallest_gap(std::span<const Series> list, std::span<const std::size_t> chosen, bool log_x) {
    double gap = std::numeric_limits<double>::infinity();
    for (const std::size_t i : chosen) {
        const std::vector<double>& xs = *list[i].xs;
        for (std::size_t k = 1; k < xs.size(); ++k) {
            // Measured in axis units, because the bar and box widths derived from it are too.
            // Steps backwards, repeated xs and NaN fail d > 0 and are ignored: xs of 1, 2, 2, 4
            // give a gap of 1.
            const double d = to_axis_units(log_x, xs[k]) - to_axis_units(log_x, xs[k - 1]);
            if (d > 0.0 && d < gap) gap = d;
        }
    }
    // The gap is still infinite when no step was found, for instance with a single bar.
    return std::isfinite(gap) ? gap : 1.0;
}

// Takes two opposite corners in any order, so a bar that hangs below its baseline still gets a
// positive height.
void fill_box(MeshPainter& canvas, double x0, double y0, double x1, double y1, Rgba color) {
    const double left = std::min(x0, x1);
    const double top = std::min(y0, y1);
    canvas.fill_rect(Rect{float(left), float(top), float(std::max(x0, x1) - left), float(std::max(y0, y1) - top)},
                     color);
}

// Half a pixel of tolerance keeps a tick that sits on the plot's edge from being lost to rounding.
bool y_visible(const Rect& plot, double py) { return py >= plot.y - 0.5 && py <= plot.y + plot.height + 0.5; }

// With a right axis, a side's labels take the colour of the one series on it.
Rgba side_color(const ChartPainting& chart, std::span<const Series> shown, AxisSide side,
                const Palette& colors) {
    if (!chart.has_right_axis) return colors.text_muted;
    std::size_t count = 0;
    std::size_t found = 0;
    // Hidden series count as well, so hiding one of two does not recolour the axis. `found` holds
    // the last match and is used only when it is the sole one. The same index must mean the same
    // series in chart.series and `shown`.
    for (std::size_t i = 0; i < chart.series.size(); ++i)
        if (chart.series[i].side == side) ++count, found = i;
    return count == 1 ? chart.series_color(shown, found) : colors.text_muted;
}

// The axis furniture: grid lines and tick labels on each axis, the titles and the plot's left
// and bottom edges.
void paint_axes(const ChartPainting& chart, MeshPainter& canvas, const Theme& theme,
                std::span<const Series> shown, const ScreenMap& left_map,
                const ScreenMap& right_map) {
    const float s = canvas.scale_factor();
    const Palette& colors = theme.palette;
    const Rgba grid = times_alpha(colors.border, 0.6f);
    const Rect& plot = chart.plot_rect;
    const Rect& bounds = chart.bounds;
    const Rgba left_color = side_color(chart, shown, AxisSide::Left, colors);
    const Rgba right_color = side_color(chart, shown, AxisSide::Right, colors);

    for (const TickLabel& tick : chart.y_ticks) {
        const double py = left_map.py(tick.value);
        // The axes are painted without a clip, so ticks beyond the plot have to be skipped by
        // hand. They do occur: during a transition the ticks come from the last layout while the
        // map follows the frame's own spans.
        if (!y_visible(plot, py)) continue;
        canvas.line(plot.x, float(py), plot.x + plot.width, float(py), s, grid);
        canvas.text(tick.label.buffer, plot.x - 6.0f * s, float(py) - 0.5f * tick.label.line_height, 2, left_color);
    }
    if (chart.has_right_axis) {
        const float edge = plot.x + plot.width;
        for (const TickLabel& tick : chart.right_ticks) {
            const double py = right_map.py(tick.value);
            if (!y_visible(plot, py)) continue;
            // The right axis gets short outward marks instead of grid lines, which leaves one
            // horizontal grid, that of the left axis.
            canvas.line(edge, float(py), edge + 4.0f * s, float(py), s, colors.border);
            canvas.text(tick.label.buffer, edge + 6.0f * s, float(py) - 0.5f * tick.label.line_height, 0,
                        right_color);
        }
        canvas.line(edge, plot.y, edge, plot.y + plot.height, s, colors.border);
    }
    for (const TickLabel& tick : chart.x_ticks) {
        const double px = left_map.px(tick.value);
        // The negated range test also rejects a NaN position.
        if (!(px >= plot.x - 0.5 && px <= plot.x + plot.width + 0.5)) continue;
        canvas.line(float(px), plot.y, float(px), plot.y + plot.height, s, grid);
        canvas.text(tick.label.buffer, float(px), plot.y + plot.height + 4.0f * s, 1, colors.text_muted);
    }
    // Placed upwards from the widget's bottom edge, in the margin that layout reserved for this
    // title.
    if (chart.x_title_text)
        canvas.text(chart.x_title_text->buffer, plot.x + 0.5f * plot.width,
                    bounds.y + bounds.height - chart.x_title_text->line_height, 1, colors.text);
    if (chart.y_title_text) canvas.text(chart.y_title_text->buffer, bounds.x, bounds.y, 0, colors.text);
    if (chart.right_title_text)
        canvas.text(chart.right_title_text->buffer, bounds.x + bounds.width, bounds.y, 2, colors.text);
    // The two edges come after the grid, so a grid line at the plot's border does not cover them.
    canvas.line(plot.x, plot.y + plot.height, plot.x + plot.width, plot.y + plot.height, s, colors.border);
    canvas.line(plot.x, plot.y, plot.x, plot.y + plot.height, s, colors.border);
}

// What the series of one paint share: the canvas, the plot and its x span in axis units, and
// the slots bars and boxes divide between the series of their kind; stacked bars add up in
// `sums`, and point series choose their dots through the chart's `dots`.
struct SeriesPass {
    MeshPainter& canvas;
    DotSieve& dots;
    float s;
    const Rect& plot;
    const ChartSpans& spans;
    Extended extended;
    bool log_x;
    bool stacked;
    double x_low, x_high;
    // Both lists hold indices into the shown series; a series' place in its list is its slot.
    std::vector<std::size_t> bars;
    std::vector<std::size_t> boxes;
    std::size_t histograms;
    double bar_gap, box_gap;
    StackSums sums;

    bool inside_plot(double px, double py) const {
        // The test is half-open: a point on the left or top edge is inside, one on the right or
        // bottom edge is not, and NaN is outside.
        return plot.x <= px && px < plot.x + plot.width && plot.y <= py && py < plot.y + plot.height;
    }
};

SeriesPass series_pass(const ChartPainting& chart, MeshPainter& canvas, DotSieve& dots,
                       const PlotFrame& frame) {
    const std::span<const Series> shown = frame.series;
    const bool log_x = chart.x_axis.scale == AxisScale::Log;
    std::vector<std::size_t> bars = ChartWidget::series_of_kind(shown, SeriesKind::Bars);
    std::vector<std::size_t> boxes = ChartWidget::series_of_kind(shown, SeriesKind::Boxes);
    const std::size_t histograms = ChartWidget::series_of_kind(shown, SeriesKind::HistogramBars).size();
    // The gap spans all series of the kind, so that their bars share one width. It is computed
    // before the index list is moved into the result.
    const double bar_gap = bars.empty() ? 1.0 : smallest_gap(shown, bars, log_x);
    const double box_gap = boxes.empty() ? 1.0 : smallest_gap(shown, boxes, log_x);
    // The pass keeps references to the canvas, the sieve, the plot rectangle and the frame's
    // spans, so all of these must outlive it.
    return SeriesPass{
        .canvas = canvas,
        .dots = dots,
        .s = canvas.scale_factor(),
        .plot = chart.plot_rect,
        .spans = frame.spans,
        .extended = Extended::of(chart.plot_rect),
        .log_x = log_x,
        .stacked = chart.stacked,
        .x_low = to_axis_units(log_x, frame.spans.x.lo),
        .x_high = to_axis_units(log_x, frame.spans.x.hi),
        .bars = std::move(bars),
        .boxes = std::move(boxes),
        .histograms = histograms,
        .bar_gap = bar_gap,
        .box_gap = box_gap,
        .sums = {},
    };
}

// One series as it is painted: index i of the shown list, its points reduced for this frame,
// the mapping of its y side, its colour and the y its bars and areas rise from.
struct SeriesPaint {
    // Lives for a single turn of the loop in paint_series. Its series, points and map are
    // borrowed, so it must not be kept.
    const Series& one;
    std::size_t i;
    std::span<const PlotPoint> reduced;
    const ScreenMap& map;
    Rgba color;
    double baseline;
};

void paint_line(const SeriesPass& pass, const SeriesPaint& sp) {
    const std::vector<PlotPoint> screen = screen_points(sp.map, sp.reduced);
    draw_runs(pass.canvas, screen, pass.extended, 2.0f * pass.s, sp.color);
    // One value makes no segment: it shows as a dot of the line's width.
    if (screen.size() == 1 && pass.inside_plot(screen[0].x, screen[0].y))
        pass.canvas.circle(float(screen[0].x), float(screen[0].y), 2.0f * pass.s, sp.color);
}

// One dot per point inside the plot, less those the sieve finds the others paint over; at
// rest the sieve answers from memory.
void paint_points(const SeriesPass& pass, const SeriesPaint& sp) {
    const float radius = 3.0f * pass.s;
    // One sieve serves all the point series of a pass, so the dots of the previous series must go
    // first.
    pass.dots.clear();
    for (const PlotPoint& p : sp.reduced) {
        const double px = sp.map.px(p.x);
        const double py = sp.map.py(p.y);
        if (pass.inside_plot(px, py)) pass.dots.add(Point{float(px), float(py)});
    }
    // The series index tells the sieve whose dots it is sifting. Opacity matters because under a
    // translucent colour a covered dot still shows through, whereas under an opaque one it does
    // not.
    for (const Point& c : pass.dots.sift(sp.i, radius, sp.color.a >= 1.0f, pass.plot))
        pass.canvas.circle(c.x, c.y, radius, sp.color);
}

void paint_area(const SeriesPass& pass, const SeriesPaint& sp) {
    const std::vector<PlotPoint> screen = screen_points(sp.map, sp.reduced);
    if (screen.size() < 2) return;
    const Rect& plot = pass.plot;
    // When the baseline is out of view the area ends at the plot's edge. On a linear axis from 50
    // to 100, zero maps below the plot and is clamped to its bottom.
    const double base = std::clamp(sp.map.py(sp.baseline), double(plot.y), double(plot.y) + plot.height);
    // The fill goes first, so that the line on top keeps its full colour.
    fill_area(pass.canvas, screen, base, pass.extended, times_alpha(sp.color, 0.3f));
    draw_runs(pass.canvas, screen, pass.extended, 2.0f * pass.s, sp.color);
}

void paint_steps(const SeriesPass& pass, const SeriesPaint& sp) {
    const std::span<const PlotPoint> reduced = sp.reduced;
    const ScreenMap& map = sp.map;
    std::vector<PlotPoint> screen;
    // The guard also protects the reserve, since 2 * 0 - 1 would wrap to a huge unsigned size.
    if (!reduced.empty()) {
        screen.reserve(2 * reduced.size() - 1);
        screen.push_back(PlotPoint{map.px(reduced[0].x), map.py(reduced[0].y)});
        for (std::size_t k = 1; k < reduced.size(); ++k) {
            // Each further point adds a corner at the old height and one at the new, so a value
            // holds until the next x. The points (0, 1) and (2, 5) become (0, 1), (2, 1), (2, 5).
            const double px = map.px(reduced[k].x);
            screen.push_back(PlotPoint{px, map.py(reduced[k - 1].y)});
            screen.push_back(PlotPoint{px, map.py(reduced[k].y)});
        }
    }
    draw_runs(pass.canvas, screen, pass.extended, 2.0f * pass.s, sp.color);
}

// Bars side by side in the slot of their x, or stacked on the sums of the series before.
void paint_bars(SeriesPass& pass, const SeriesPaint& sp) {
    // Bars read the raw series and not the reduced points, since each value keeps a bar of its
    // own.
    const std::vector<double>& xs = *sp.one.xs;
    const std::vector<double>& ys = *sp.one.ys;
    const ScreenMap& map = sp.map;
    const Extended& extended = pass.extended;
    const std::size_t n = std::min(xs.size(), ys.size());
    const double g = pass.bar_gap;
    // Side by side, the bars of one x share 80 percent of the gap. With a gap of 1 and two bar
    // series, x = 3 gives the first series 2.6 to 3.0 and the second 3.0 to 3.4.
    const double w = 0.8 * g;
    const double slot = double(std::ranges::find(pass.bars, sp.i) - pass.bars.begin());
    const double count = double(std::max<std::size_t>(1, pass.bars.size()));
    for (std::size_t k = 0; k < n; ++k) {
        const double x = xs[k];
        const double y = ys[k];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const double u = to_axis_units(pass.log_x, x);
        // A bar whose centre is off view can still reach into it. Bars extend at most 0.4 of a gap
        // from x, so a margin of a whole gap loses none.
        if (u < pass.x_low - g || u > pass.x_high + g) continue;
        double left, right, from, to;
        if (pass.stacked) {
            left = u - 0.4 * g;
            right = u + 0.4 * g;
            // A key seen for the first time starts with both sums at zero. Negative values stack
            // downwards apart from the others: 3, -2 and 4 at one x cover 0 to 3, 0 to -2 and 3 to
            // 7. The sums carry over from series to series, so the paint order is the stacking
            // order.
            auto& [negative, positive] =
                pass.sums[StackKey{std::uint64_t(sp.one.side), std::bit_cast<std::uint64_t>(x)}];
            double& sum = y >= 0.0 ? positive : negative;
            from = sum;
            to = sum + y;
            sum = to;
        } else {
            left = u - 0.4 * g + slot * w / count;
            right = left + w / count;
            from = sp.baseline;
            to = y;
        }
        // Edges are clamped to the extended rectangle, which keeps the coordinates bounded before
        // they are narrowed to float.
        fill_box(pass.canvas, extended.cx(map.px_units(left)), extended.cy(map.py(from)),
                 extended.cx(map.px_units(right)), extended.cy(map.py(to)), sp.color);
    }
}

// One bar per bin between its edges, lighter where histograms overlap.
void paint_histogram_bars(const SeriesPass& pass, const SeriesPaint& sp) {
    const std::vector<double>& xs = *sp.one.xs;
    const std::vector<double>& ys = *sp.one.ys;
    // xs holds bin edges, so fewer than two make no bin. The early return also keeps xs.size() - 1
    // from wrapping below.
    if (xs.size() < 2) return;
    const ScreenMap& map = sp.map;
    const Extended& extended = pass.extended;
    const float s = pass.s;
    // Eleven edges make ten bins; surplus values or edges are ignored.
    const std::size_t n = std::min(ys.size(), xs.size() - 1);
    const Rgba fill = pass.histograms >= 2 ? times_alpha(sp.color, 0.55f) : sp.color;
    for (std::size_t k = 0; k < n; ++k) {
        const double x0 = xs[k];
        const double x1 = xs[k + 1];
        const double y = ys[k];
        // An empty bin has no bar, and on a logarithmic axis a value that is not positive has no
        // place. NaN passes the linear test and is caught by the next line.
        if (map.log_y ? !(y > 0.0) : y == 0.0) continue;
        if (!std::isfinite(y) || !std::isfinite(x0) || !std::isfinite(x1)) continue;
        if (x1 <= pass.spans.x.lo || x0 >= pass.spans.x.hi) continue;
        const double ax = extended.cx(map.px(x0));
        const double bx = extended.cx(map.px(x1));
        const double ay = extended.cy(map.py(sp.baseline));
        const double by = extended.cy(map.py(y));
        const double left = std::min(ax, bx);
        const double right = std::max(ax, bx);
        const double top = std::min(ay, by);
        const double bottom = std::max(ay, by);
        // Bars at least 4 logical pixels wide give up half a pixel on each side so that neighbours
        // stay apart: 10 wide becomes 9 at scale 1. Narrower bars keep their full width, since the
        // trim would take too much of them.
        const double gap = right - left >= 4.0 * s ? 0.5 * s : 0.0;
        pass.canvas.fill_rect(
            Rect{float(left + gap), float(top), float(right - left - 2.0 * gap), float(bottom - top)}, fill);
    }
}

// Box plots: whiskers with caps, the quartile box, the median and the outliers.
void paint_boxes(const SeriesPass& pass, const SeriesPaint& sp) {
    MeshPainter& canvas = pass.canvas;
    const std::vector<double>& xs = *sp.one.xs;
    const std::vector<BoxSummary>& summaries = *sp.one.boxes;
    const ScreenMap& map = sp.map;
    const Extended& extended = pass.extended;
    const float s = pass.s;
    const Rgba color = sp.color;
    const std::size_t n = std::min(xs.size(), summaries.size());
    const double g = pass.box_gap;
    const double b = 0.6 * g;
    const double slot = double(std::ranges::find(pass.boxes, sp.i) - pass.boxes.begin());
    // All box series share 60 percent of the gap. With a gap of 1 and two of them, x = 2 gives the
    // first box 1.7 to 2.0 and the second 2.0 to 2.3.
    const double k = b / double(std::max<std::size_t>(1, pass.boxes.size()));
    const float thin = 1.5f * s;
    for (std::size_t p = 0; p < n; ++p) {
        const BoxSummary& box = summaries[p];
        const double x = xs[p];
        // One missing figure drops the whole box, so no partial one is drawn.
        if (!std::isfinite(x) || !std::isfinite(box.low) || !std::isfinite(box.q1) || !std::isfinite(box.median) ||
            !std::isfinite(box.q3) || !std::isfinite(box.high))
            continue;
        const double u = to_axis_units(pass.log_x, x);
        if (u < pass.x_low - g || u > pass.x_high + g) continue;
        const double left = u - 0.3 * g + slot * k;
        auto cx = [&](double units) { return float(extended.cx(map.px_units(units))); };
        auto cy = [&](double value) { return float(extended.cy(map.py(value))); };
        const float middle = cx(left + k / 2);
        // The caps cover the middle half of the box's width, from one quarter to three quarters.
        const float cap_left = cx(left + k / 4);
        const float cap_right = cx(left + 3 * k / 4);
        // A whisker is drawn only where the extreme lies beyond the quartile; otherwise it would
        // be a line of no length or one inside the box.
        if (box.high > box.q3) {
            canvas.line(middle, cy(box.q3), middle, cy(box.high), thin, color);
            canvas.line(cap_left, cy(box.high), cap_right, cy(box.high), thin, color);
        }
        if (box.low < box.q1) {
            canvas.line(middle, cy(box.q1), middle, cy(box.low), thin, color);
            canvas.line(cap_left, cy(box.low), cap_right, cy(box.low), thin, color);
        }
        const float x0 = cx(left);
        const float x1 = cx(left + k);
        // The higher value has the smaller screen y, so the corners are sorted to give a height
        // that is not negative.
        const float y0 = std::min(cy(box.q1), cy(box.q3));
        const float y1 = std::max(cy(box.q1), cy(box.q3));
        canvas.rounded_rect(Rect{std::min(x0, x1), y0, std::abs(x1 - x0), y1 - y0}, times_alpha(color, 0.25f),
                            2.0f * s, thin, color);
        canvas.line(x0, cy(box.median), x1, cy(box.median), 2.0f * s, color);
        for (const double v : box.outliers) {
            if (!std::isfinite(v)) continue;
            // Outliers use the unclamped position and are tested against the plot. A clamped one
            // would appear as a dot at a value it does not have.
            const double px = map.px_units(left + k / 2);
            const double py = map.py(v);
            if (pass.inside_plot(px, py)) canvas.circle(float(px), float(py), 2.5f * s, color);
        }
    }
}

// Every visible series in list order, each by its kind.
void paint_series(const ChartPainting& chart, MeshPainter& canvas, DotSieve& dots,
                  const PlotFrame& frame, const ScreenMap& left_map, const ScreenMap& right_map) {
    const std::span<const Series> shown = frame.series;
    // One pass serves the whole loop, since the stack sums must survive from one series to the
    // next. Later series paint over earlier ones.
    SeriesPass pass = series_pass(chart, canvas, dots, frame);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Series& one = shown[i];
        if (!one.visible) continue;
        const ScreenMap& map = one.side == AxisSide::Left ? left_map : right_map;
        const PlotSpan& y_span = one.side == AxisSide::Left ? frame.spans.left : frame.spans.right;
        // A series without an entry in the frame's points gets an empty span. The baseline is zero
        // on a linear axis, but the low end of the span on a logarithmic one, where zero has no
        // position.
        const SeriesPaint sp{
            .one = one,
            .i = i,
            .reduced = i < frame.points.size() ? std::span<const PlotPoint>(frame.points[i])
                                               : std::span<const PlotPoint>(),
            .map = map,
            .color = chart.series_color(shown, i),
            .baseline = map.log_y ? y_span.lo : 0.0,
        };
        switch (one.kind) {
            case SeriesKind::Line:
                paint_line(pass, sp);
                break;
            case SeriesKind::Points:
                paint_points(pass, sp);
                break;
            case SeriesKind::Area:
                paint_area(pass, sp);
                break;
            case SeriesKind::Steps:
                paint_steps(pass, sp);
                break;
            case SeriesKind::Bars:
                paint_bars(pass, sp);
                break;
            case SeriesKind::HistogramBars:
                paint_histogram_bars(pass, sp);
                break;
            case SeriesKind::Boxes:
                paint_boxes(pass, sp);
                break;
        }
    }
}

// The zoom box while Shift-dragging.
void paint_zoom_box(const ChartPainting& chart, MeshPainter& canvas, const Palette& colors) {
    const auto* box = std::get_if<ChartDrag::ZoomBox>(&chart.drag.value);
    if (!box) return;
    const float s = canvas.scale_factor();
    const Rect& bounds = chart.bounds;
    // The drag stores positions relative to the widget, so its origin is added to get canvas
    // coordinates.
    const float ax = bounds.x + box->press.x;
    const float ay = bounds.y + box->press.y;
    const float bx = bounds.x + box->current.x;
    const float by = bounds.y + box->current.y;
    // The minimum and the absolute differences allow a drag in any direction.
    canvas.rounded_rect(Rect{std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)},
                        with_alpha(colors.accent, 0.15f), 0.0f, s, colors.accent);
}

// The pointer's line and read-out, while it rests over the plot.
void paint_pointer(const ChartPainting& chart, MeshPainter& canvas, const Theme& theme) {
    // Nothing is shown during a drag or when the last layout left no lines to read out.
    if (!chart.hover_point || !std::holds_alternative<ChartDrag::Idle>(chart.drag.value) ||
        chart.hover_labels.empty())
        return;
    const Rect& plot = chart.plot_rect;
    const float hx = chart.bounds.x + chart.hover_point->x;
    const float hy = chart.bounds.y + chart.hover_point->y;
    // The pointer can be over the widget yet outside the plot, on the tick labels or titles.
    if (!plot.contains(hx, hy)) return;
    canvas.line(hx, plot.y, hx, plot.y + plot.height, canvas.scale_factor(), theme.palette.border);
    paint_hover_readout(canvas, theme, chart.hover_labels, hx, hy, chart.bounds);
}

}  // namespace

void paint_hover_readout(MeshPainter& canvas, const Theme& theme, std::span<const HoverLabel> labels, float hx,
                         float hy, const Rect& bounds) {
    const float s = canvas.scale_factor();
    float widest = 0.0f;
    float total = 0.0f;
    for (const HoverLabel& line : labels) {
        widest = std::max(widest, line.label.width);
        total += line.label.line_height;
    }
    // Adds 6 logical pixels of padding on each side of the widest line.
    const float w = widest + 12.0f * s;
    const float h = total + 12.0f * s;
    float x = hx + 12.0f * s;
    float y = hy + 12.0f * s;
    // Past the right edge the box flips to the pointer's other side: with the edge at 500, the
    // pointer at 450 and a box 100 wide at scale 1, x becomes 338 instead of 462. Past the bottom
    // it slides up just enough to fit, but not above the top of the bounds.
    if (x + w > bounds.x + bounds.width) x = hx - 12.0f * s - w;
    if (y + h > bounds.y + bounds.height) y = std::max(bounds.y, bounds.y + bounds.height - h);
    const Rect box{x, y, w, h};
    const float radius = theme.metrics.radius_medium;
    canvas.shadow(box, radius, 8.0f * s, Rgba{0, 0, 0, 0.25f});
    canvas.rounded_rect(box, theme.palette.popover, radius, theme.metrics.border_width * s, theme.palette.border);
    float line_y = y + 6.0f * s;
    for (const HoverLabel& line : labels) {
        // A line without a colour of its own falls back to the theme's text colour.
        canvas.text(line.label.buffer, x + 6.0f * s, line_y, 0, line.color.value_or(theme.palette.text));
        line_y += line.label.line_height;
    }
}

std::pair<double, double> ChartWidget::to_screen(const ChartSpans& spans, AxisSide side, double x,
                                                 double y) const {
    // Builds a whole map for one point. For a list, points_to_screen builds it once and reuses it.
    const ScreenMap map = screen_map(ChartPainting(*this), spans, side);
    return {map.px(x), map.py(y)};
}

std::vector<PlotPoint> ChartWidget::points_to_screen(const ChartSpans& spans, AxisSide side,
                                                     std::span<const PlotPoint> points) const {
    return screen_points(screen_map(ChartPainting(*this), spans, side), points);
}

void ChartWidget::paint(Painter& painter, const Rect&, const PaintContext& context) {
    if (transition_ && transition_motion_) {
        const ThemeMetrics& metrics = context.theme.metrics;
        // A theme with all three durations at zero has motion switched off. The transition then
        // gets a zero-length motion in place of its own.
        const bool no_durations = metrics.motion_fast.count() == 0 && metrics.motion_normal.count() == 0 &&
                                  metrics.motion_slow.count() == 0;
        const Motion motion = no_durations
                                  ? Motion::timed(std::chrono::nanoseconds(0), Easing::linear)
                                  : *transition_motion_;
        // Without a Ui there is nothing to step the animation, so the value goes straight to its
        // target.
        transition_value_ =
            context.ui ? context.ui->animate_value(context.id, 0, transition_target_, motion, false)
                       : transition_target_;
        const double t = transition_progress();
        // While the transition is under way the blended series change with each frame, so they are
        // reduced anew into frame_points_ and layout's cached reduction stays untouched. Once
        // progress reaches 1, the code below paints that cached result.
        if (t != 1.0) {
            // A view that has been set takes precedence over the animated spans, so a zoomed chart
            // keeps its range while the data blend.
            const ChartSpans spans = view_ ? *view_ : transition_->spans_at(*this, t);
            const std::vector<Series> blended = blended_series(*transition_, t);
            reduce_series(blended, spans, whole_pixels(plot_rect_.width),
                          whole_pixels(plot_rect_.height), frame_points_);
            paint_plot(painter, context.theme, context.hovered, PlotFrame{blended, frame_points_, spans});
            return;
        }
    }
    const PlotFrame frame{series_, reduced_series_, current_spans()};
    paint_plot(painter, context.theme, context.hovered, frame);
}

void ChartWidget::paint_plot(MeshPainter& canvas, const Theme& theme, bool hovered, const PlotFrame& frame) const {
    // The method is const, but the sieve it hands to paint_series still changes, because it
    // remembers dots between frames.
    const ChartPainting chart(*this);
    const ScreenMap left_map = screen_map(chart, frame.spans, AxisSide::Left);
    const ScreenMap right_map = screen_map(chart, frame.spans, AxisSide::Right);
    // Runs before the clip is set, since tick labels and titles lie outside the plot rectangle.
    paint_axes(chart, canvas, theme, frame.series, left_map, right_map);

    // The clip covers the marks and the series and must be popped before the overlays: the
    // read-out may extend over the margins, up to the widget's bounds.
    canvas.push_clip(plot_rect_);
    paint_marks(canvas, theme, frame.spans, true);
    paint_series(chart, canvas, dot_sieve_, frame, left_map, right_map);
    paint_marks(canvas, theme, frame.spans, false);
    canvas.pop_clip();

    paint_zoom_box(chart, canvas, theme.palette);
    if (hovered) paint_pointer(chart, canvas, theme);
}

}  // namespace vorla
