#pragma once
// ChartWidgetProbe: how tests and benchmarks reach a chart widget's own state: to place a
// plot by hand, to set a view, a drag or a transition without the pointer or the clock that
// make them, and to look at what layout, paint and input left (ticks, labels, the reduced
// points and how often they were made). It hands out the fields as they are; nothing in the
// program uses it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/plot/chart_widget.hpp"

namespace vorla {

struct ChartWidgetProbe {
    ChartWidget& chart;

    Axis& x_axis() { return chart.x_axis_; }
    Axis& y_axis() { return chart.y_axis_; }
    Axis& right_axis() { return chart.right_axis_; }
    std::optional<ChartSpans>& view() { return chart.view_; }
    std::optional<ChartSpans>& auto_spans() { return chart.auto_spans_; }
    std::optional<ReductionKey>& reduction_key() { return chart.reduction_key_; }
    std::optional<LaidOutText>& x_title_text() { return chart.x_title_text_; }
    std::optional<LaidOutText>& y_title_text() { return chart.y_title_text_; }
    std::optional<LaidOutText>& right_title_text() { return chart.right_title_text_; }
    std::vector<Series>& series() { return chart.series_; }
    std::vector<ChartMark>& marks() { return chart.marks_; }
    std::vector<std::optional<LaidOutText>>& mark_labels() { return chart.mark_labels_; }
    std::string& description() { return chart.description_; }
    std::array<Rgba, 8>& palette() { return chart.palette_; }
    Locale& locale() { return chart.locale_; }
    std::vector<TickLabel>& x_ticks() { return chart.x_ticks_; }
    std::vector<TickLabel>& y_ticks() { return chart.y_ticks_; }
    std::vector<TickLabel>& right_ticks() { return chart.right_ticks_; }
    std::vector<HoverItem>& hover_items() { return chart.hover_items_; }
    std::vector<HoverLabel>& hover_labels() { return chart.hover_labels_; }
    std::vector<std::vector<PlotPoint>>& reduced_series() { return chart.reduced_series_; }
    std::optional<ChartTransition>& transition() { return chart.transition_; }
    ChartDrag& drag() { return chart.drag_; }
    std::optional<Motion>& transition_motion() { return chart.transition_motion_; }
    Rect& bounds() { return chart.bounds_; }
    Rect& plot_rect() { return chart.plot_rect_; }
    std::optional<Point>& hover_point() { return chart.hover_point_; }
    float& label_size() { return chart.label_size_; }
    float& transition_target() { return chart.transition_target_; }
    float& transition_start() { return chart.transition_start_; }
    float& transition_value() { return chart.transition_value_; }
    bool& has_right_axis() { return chart.has_right_axis_; }
    bool& stacked() { return chart.stacked_; }
    bool& moved() { return chart.moved_; }
    float& line_height_factor() { return chart.line_height_factor_; }
    std::uint64_t& reductions() { return chart.reductions_; }
};

}  // namespace vorla
