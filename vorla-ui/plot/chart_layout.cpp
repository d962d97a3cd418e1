// The chart's layout operation: margins from measured labels, the plot rectangle, ticks, and
// the reduction cache.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/plot/chart_widget.hpp"

namespace vorla {

namespace {

// The whole part of a non-negative count, saturating; NaN counts as 0.
template <class T>
T saturating_count(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= float(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(value);
}

float widest(const std::vector<TickLabel>& ticks) {
    float width = 0.0f;
    for (const TickLabel& tick : ticks) width = std::max(width, tick.label.width);
    return width;
}

std::optional<LaidOutText> title_text(const LineContext& context, const Axis& axis, float size) {
    if (axis.title.empty()) return std::nullopt;
    return lay_out_label(context, axis.title, size, true);
}

}  // namespace

std::uint32_t ChartWidget::whole_pixels(float length) {
    return saturating_count<std::uint32_t>(std::max(length, 1.0f));
}

void ChartWidget::layout(const Rect& rect, const LayoutContext& context) {
    bounds = rect;
    if (!auto_spans) auto_spans = data_spans();
    update_transition();
    const ChartSpans spans = view.value_or(*auto_spans);
    const float s = context.scale_factor;
    // Last layout's labels come back for every text laid out again unchanged.
    give_labels(label_pool_);
    const LineContext lines{context.fonts, s, line_height_factor, &label_pool_};

    // The line height of a label does not depend on its glyphs.
    const float h0 = label_size * s * line_height_factor;
    std::optional<LaidOutText> x_title = title_text(lines, x_axis, label_size);
    std::optional<LaidOutText> y_title = title_text(lines, y_axis, label_size);
    std::optional<LaidOutText> right_title =
        has_right_axis ? title_text(lines, right_axis, label_size) : std::nullopt;

    float th = 0.0f;
    if (y_title) th = std::max(th, y_title->line_height);
    if (right_title) th = std::max(th, right_title->line_height);
    float top = 8.0f * s;
    if (th > 0.0f) top += 4.0f * s + th;
    float bottom = 6.0f * s + h0;
    if (x_title) bottom += 4.0f * s + x_title->line_height;
    const float height = rect.height - top - bottom;

    const std::size_t ny = std::max<std::size_t>(saturating_count<std::size_t>(height / (40.0f * s)), 2);
    y_ticks = layout_tick_labels(
        Axis::ticks(y_axis.scale, spans.left.lo, spans.left.hi, ny, locale, y_axis.whole), lines, label_size);
    if (has_right_axis)
        right_ticks = layout_tick_labels(
            Axis::ticks(right_axis.scale, spans.right.lo, spans.right.hi, ny, locale, right_axis.whole), lines,
            label_size);
    else
        right_ticks.clear();

    const float left = 10.0f * s + widest(y_ticks);
    const float right = has_right_axis ? 10.0f * s + widest(right_ticks) : 16.0f * s;
    const float width = rect.width - left - right;
    plot_rect = Rect{rect.x + left, rect.y + top, std::max(width, 1.0f), std::max(height, 1.0f)};

    const std::size_t nx =
        std::max<std::size_t>(saturating_count<std::size_t>(plot_rect.width / (90.0f * s)), 2);
    x_ticks = layout_tick_labels(Axis::ticks(x_axis.scale, spans.x.lo, spans.x.hi, nx, locale, x_axis.whole),
                                 lines, label_size);
    x_title_text = std::move(x_title);
    y_title_text = std::move(y_title);
    right_title_text = std::move(right_title);
    mark_labels = layout_mark_labels(marks, lines, label_size);

    const ReductionKey key{spans, whole_pixels(plot_rect.width), whole_pixels(plot_rect.height)};
    if (reduction_key != key) {
        reduce_series(series, spans, key.width, key.height, reduced_series);
        reduction_key = key;
        ++reductions;
    }

    if (hover_point) hover_items = hover_items_at(*hover_point);
    hover_labels = layout_hover_labels(hover_items, lines, label_size);
    label_pool_.clear();
}

}  // namespace vorla
