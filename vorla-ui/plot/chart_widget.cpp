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

void ChartWidget::carry_over(ChartWidget&& rebuilt) {
    *this = std::move(rebuilt);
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
    ++reductions;
}

std::vector<std::size_t> ChartWidget::series_of_kind(std::span<const Series> list, SeriesKind kind) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].visible && list[i].kind == kind) found.push_back(i);
    return found;
}

}  // namespace vorla
