#include "vorla-ui/plot/chart_widget.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/theme.hpp"

namespace vorla {

ChartWidget::ChartWidget(const Chart& chart, const Ui& ui, const Theme& theme)
    : x_axis(chart.x_axis),
      y_axis(chart.y_axis),
      right_axis(chart.right_axis.value_or(Axis{})),
      series(chart.series),
      marks(chart.marks),
      description(chart.description),
      palette(theme.chart),
      locale(ui.locale()),
      transition_motion(chart.transition),
      label_size(0.85f * ui.theme().typography.body_size),
      has_right_axis(chart.right_axis.has_value() ||
                     std::ranges::any_of(chart.series, [](const Series& s) { return s.side == AxisSide::Right; })),
      stacked(chart.stacked),
      line_height_factor(ui.theme().typography.body_line_height) {}

namespace {

bool same_axis(const Axis& a, const Axis& b) {
    return a.scale == b.scale && a.whole == b.whole && a.title == b.title && a.range == b.range && a.bounds == b.bounds;
}

}  // namespace

bool ChartWidget::same_inputs(const ChartWidget& other) const {
    if (series.size() != other.series.size() || stacked != other.stacked ||
        has_right_axis != other.has_right_axis || !same_axis(x_axis, other.x_axis) ||
        !same_axis(y_axis, other.y_axis) || !same_axis(right_axis, other.right_axis))
        return false;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const Series& a = series[i];
        const Series& b = other.series[i];
        if (a.xs != b.xs || a.ys != b.ys || a.boxes != b.boxes || a.visible != b.visible || a.side != b.side ||
            a.kind != b.kind)
            return false;
    }
    return true;
}

void ChartWidget::carry_over(ChartWidget&& rebuilt) {
    rebuilt.view = view;
    rebuilt.hover_point = hover_point;
    rebuilt.hover_items = std::move(hover_items);
    rebuilt.drag = drag;
    rebuilt.moved = moved;
    rebuilt.transition_target = transition_target;
    rebuilt.transition_start = transition_start;
    rebuilt.transition_value = transition_value;
    rebuilt.transition = std::move(transition);
    if (same_inputs(rebuilt)) {
        rebuilt.auto_spans = auto_spans;
        rebuilt.reduced_series = std::move(reduced_series);
        rebuilt.reduction_key = reduction_key;
    }
    rebuilt.reductions = reductions;
    rebuilt.grid_ = std::move(grid_);
    // The sieve checks its remembered answers against the dots it is given, whatever the data.
    rebuilt.dot_sieve_ = std::move(dot_sieve_);
    // The shaped labels go on as a cache: the next layout takes back those it lays out again.
    rebuilt.label_pool_ = std::move(label_pool_);
    give_labels(rebuilt.label_pool_);
    *this = std::move(rebuilt);
}

void ChartWidget::give_labels(LabelPool& pool) {
    auto give = [&](std::optional<LaidOutText>& text) {
        if (text) pool.give(std::move(*text));
        text.reset();
    };
    give(x_title_text);
    give(y_title_text);
    give(right_title_text);
    for (std::vector<TickLabel>* ticks : {&x_ticks, &y_ticks, &right_ticks}) {
        for (TickLabel& tick : *ticks) pool.give(std::move(tick.label));
        ticks->clear();
    }
    for (std::optional<LaidOutText>& label : mark_labels) give(label);
    mark_labels.clear();
    for (HoverLabel& label : hover_labels) pool.give(std::move(label.label));
    hover_labels.clear();
}

ChartSpans ChartWidget::data_spans() const {
    return vorla::data_spans(x_axis, y_axis, right_axis, series, stacked);
}

ChartSpans ChartWidget::current_spans() const {
    if (view) return *view;
    if (auto_spans) return *auto_spans;
    return data_spans();
}

Rgba ChartWidget::series_color(std::span<const Series> shown, std::size_t i) const {
    if (i < shown.size() && shown[i].color) return *shown[i].color;
    if (i < series.size() && series[i].color) return *series[i].color;
    return palette[i % palette.size()];
}

void ChartWidget::reduce_series(std::span<const Series> list, const ChartSpans& spans, std::uint32_t width,
                                std::uint32_t height, std::vector<std::vector<PlotPoint>>& out) {
    out.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].reduce_for_paint(x_axis, y_axis, right_axis, spans, width, height, grid_, out[i]);
}

std::vector<std::size_t> ChartWidget::series_of_kind(std::span<const Series> list, SeriesKind kind) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].visible && list[i].kind == kind) found.push_back(i);
    return found;
}

}  // namespace vorla
