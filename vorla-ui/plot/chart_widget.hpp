#pragma once
// ChartWidget: the custom-widget value of a chart's plot. Ui::chart makes one from the app's
// Chart on every build; the Ui's custom-widget table owns the value of each chart widget, and
// a rebuild hands the new value to the old one (carry_over) instead of replacing it. The
// layout operation is the only place that shapes the chart's texts and, at rest, the only
// writer of auto_spans_, reduced_series_ and reduction_key_; painting draws stored results.
// What the chart shows comes from its Chart at construction; the rest is the widget's own.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/plot/axis.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_labels.hpp"
#include "vorla-ui/plot/chart_spans.hpp"
#include "vorla-ui/plot/dot_sieve.hpp"
#include "vorla-ui/plot/reduce.hpp"
#include "vorla-ui/plot/series.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

class ChartWidget;
class MeshPainter;
struct Theme;

// One line of the pointer read-out; no colour for the header line.
struct HoverItem {
    std::optional<Rgba> color;
    std::string text;
    bool operator==(const HoverItem&) const = default;
};

// The pointer drag in progress; points are relative to the widget's bounds.
struct ChartDrag {
    struct Pan {
        Point press;
        ChartSpans spans;  // current at the press
    };
    struct ZoomBox {
        Point press;
        Point current;
    };
    struct Idle {};

    std::variant<Pan, ZoomBox, Idle> value = Idle{};
};

// A running or finished data transition: what the chart showed when it began and the
// resolved data it moves to.
struct ChartTransition {
    std::vector<Series> from;
    std::vector<Series> to;
    ChartSpans from_spans;
    ChartSpans to_spans;

    // The spans at progress t, each end moving in decades on a log axis.
    ChartSpans spans_at(const ChartWidget& chart, double t) const;
};

// The spans and plot size in whole pixels that reduced_series was made for.
struct ReductionKey {
    ChartSpans spans;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const ReductionKey&) const = default;
};

// What one paint shows: the series, one reduced point list per series index (an index past
// the lists has no points) and the spans in view.
struct PlotFrame {
    std::span<const Series> series;
    std::span<const std::vector<PlotPoint>> points;
    ChartSpans spans;
};

class ChartWidget final : public CustomWidget {
  public:
    // A fresh value: copies of the chart's axes (no right axis becomes an empty linear one),
    // series (the data lists shared), marks and description; the theme's chart colours; the
    // Ui's locale; labels at 0.85 times the body size of the Ui's current theme.
    ChartWidget(const Chart& chart, const Ui& ui, const Theme& theme);

    // Takes the rebuilt value in place of this one, keeping the running state (view, hover,
    // drag, transition) and, when the inputs are identical by list identity, the caches.
    void carry_over(ChartWidget&& rebuilt);
    // Whether the other value draws the same data: the same shared lists, series flags, axes
    // and options. Names and colours are not compared.
    bool same_inputs(const ChartWidget& other) const;

    // Copies of the series (lists shared), each with its colour made explicit.
    std::vector<Series> resolved_series() const;
    // The transition step of layout: starts a transition from what is on screen when the
    // resolved data or the fitted spans changed.
    void update_transition();
    // (value - start) / (target - start) of the animated value; 1 when nothing runs.
    double transition_progress() const;
    // The series list on screen at progress t of a transition.
    std::vector<Series> blended_series(const ChartTransition& transition, double t) const;

    // view, else auto_spans, else the spans of the data computed on the spot.
    ChartSpans current_spans() const;
    ChartSpans data_spans() const;

    // The colour series i of a painted list is drawn in: its own, else that of the chart's
    // series i, else palette[i mod 8].
    Rgba series_color(std::span<const Series> shown, std::size_t i) const;
    // One point list per series in `out`, made by Series::reduce_for_paint; the lists keep
    // their capacity from one reduction to the next.
    void reduce_series(std::span<const Series> list, const ChartSpans& spans, std::uint32_t width,
                       std::uint32_t height, std::vector<std::vector<PlotPoint>>& out);

    // A pixel of the plot for a data point on a side's y axis, in f64.
    std::pair<double, double> to_screen(const ChartSpans& spans, AxisSide side, double x, double y) const;
    std::vector<PlotPoint> points_to_screen(const ChartSpans& spans, AxisSide side,
                                            std::span<const PlotPoint> points) const;
    static std::vector<std::size_t> series_of_kind(std::span<const Series> list, SeriesKind kind);

    // The cursor kind: 4 (grabbing) while panning, else the arrow.
    std::uint8_t cursor_kind() const;
    // The read-out lines at a widget-local point: a header for the x, then one line per
    // visible series that has a value there.
    std::vector<HoverItem> hover_items_at(Point point) const;
    // The text of an x value in the read-out; the time of day on a Time axis.
    std::string x_readout(double x) const;

    void paint_plot(MeshPainter& canvas, const Theme& theme, bool hovered, const PlotFrame& frame) const;
    // Draws mark bands (first pass) or lines and points (second pass) inside the plot clip.
    void paint_marks(MeshPainter& canvas, const Theme& theme, const ChartSpans& spans, bool bands) const;

    // The names of the visible series, in order.
    static std::vector<std::string> visible_series_names(std::span<const Series> list);
    // What a screen reader is told of the chart: its description, else the visible series'
    // names and the ranges the axes show now (after a pan or zoom, the zoomed ranges).
    std::string access_label_text() const;

    // CustomWidget.
    void layout(const Rect& rect, const LayoutContext& context) override;
    void paint(Painter& painter, const Rect& rect, const PaintContext& context) override;
    bool event(const InputEvent& event, EventContext& context) override;
    std::optional<std::uint8_t> cursor(float x, float y) override;
    // Role figure, named by access_label_text().
    void access(AccessNode& node) override;

    // The chart's axes as copied at construction (no right axis: an empty linear one).
    const Axis& x_axis() const { return x_axis_; }
    const Axis& y_axis() const { return y_axis_; }
    const Axis& right_axis() const { return right_axis_; }

    // Drops the user's pan or zoom, so the chart follows its data again; false, and nothing
    // done, when the last press turned into a drag.
    bool reset_view();
    // Shows or hides series i, its spans and reduced points made again at the next layout;
    // false when the widget has no series i.
    bool set_series_visible(std::size_t i, bool visible);

  private:
    friend struct ChartWidgetProbe;
    // The paint steps of chart_paint.cpp, which read the laid-out state.
    friend struct ChartPainting;

    // Moves every shaped label into the pool, leaving the label lists empty.
    void give_labels(LabelPool& pool);
    // A plot length raised to at least 1 and truncated to whole pixels, saturating.
    static std::uint32_t whole_pixels(float length);
    // The value under a widget-local point on each axis, in axis units (decades on a log axis).
    double x_units_at(const ChartSpans& spans, Point point) const;
    double y_units_at(const PlotSpan& span, bool log, Point point) const;
    bool wheel(float dy, float scale);
    void pan_to(const ChartDrag::Pan& pan, Point point);
    void zoom_to_box(const ChartDrag::ZoomBox& box);

    Axis x_axis_;
    Axis y_axis_;
    Axis right_axis_;
    // The user's pan or zoom; absent: the chart follows its data.
    std::optional<ChartSpans> view_;
    std::optional<ChartSpans> auto_spans_;
    std::optional<ReductionKey> reduction_key_;
    std::optional<LaidOutText> x_title_text_;
    std::optional<LaidOutText> y_title_text_;
    std::optional<LaidOutText> right_title_text_;
    std::vector<Series> series_;
    std::vector<ChartMark> marks_;
    std::vector<std::optional<LaidOutText>> mark_labels_;
    std::string description_;
    std::array<Rgba, 8> palette_{};
    Locale locale_;
    std::vector<TickLabel> x_ticks_;
    std::vector<TickLabel> y_ticks_;
    std::vector<TickLabel> right_ticks_;
    std::vector<HoverItem> hover_items_;
    std::vector<HoverLabel> hover_labels_;
    std::vector<std::vector<PlotPoint>> reduced_series_;
    std::optional<ChartTransition> transition_;
    ChartDrag drag_;
    std::optional<Motion> transition_motion_;
    Rect bounds_;
    Rect plot_rect_;
    std::optional<Point> hover_point_;
    float label_size_ = 12.75f;
    float transition_target_ = 0.0f;
    float transition_start_ = 0.0f;
    float transition_value_ = 0.0f;
    bool has_right_axis_ = false;
    bool stacked_ = false;
    bool moved_ = false;

    // The line height of the labels per unit of font size: the body text's of the Ui's
    // current theme.
    float line_height_factor_ = 4.0f / 3.0f;
    // How many times layout made reduced_series_, for tests and benchmarks of the cache.
    std::uint64_t reductions_ = 0;

    ScatterGrid grid_;
    // Chooses the dots a point series draws; keeps its buffers and last answers.
    mutable DotSieve dot_sieve_;
    // The reduced in-between series of a transition frame; kept only for its capacity.
    std::vector<std::vector<PlotPoint>> frame_points_;
    // Labels shaped by the last layout, reused when the next one lays out the same text.
    LabelPool label_pool_;
};

// Builds (or finds again) the chart's Custom widget: an existing ChartWidget at the place
// takes the new value through carry_over, anything else is replaced. Marks the widget for a
// layout, so that every build is followed by one.
template <>
WidgetId Ui::custom<ChartWidget>(WidgetId parent, Style style, ChartWidget value);

// The read-out box beside the pointer (hx, hy), flipped to its left and moved up where the
// bounds end, never above their top.
void paint_hover_readout(MeshPainter& canvas, const Theme& theme, std::span<const HoverLabel> labels, float hx,
                         float hy, const Rect& bounds);

// The ChartWidget of a widget without marking anything; none for a stale id or another type.
ChartWidget* find_chart_widget(Ui& ui, WidgetId id);

}  // namespace vorla
