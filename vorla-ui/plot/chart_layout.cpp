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
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends
    // here.
    if (!(value > 0.0f)) return 0;
    // For 32 bits, float(max) rounds up to 4294967296, so the test must be >= to keep the cast
    // below in range.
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
    // Truncates with a floor of one: 812.7 gives 812 and 0.4 gives 1.
    return saturating_count<std::uint32_t>(std::max(length, 1.0f));
}

void ChartWidget::layout(const Rect& rect, const LayoutContext& context) {
    bounds_ = rect;
    if (!auto_spans_) auto_spans_ = data_spans();
    update_transition();
    // A view that has been set wins over the spans that fit the data.
    const ChartSpans spans = view_.value_or(*auto_spans_);
    const float s = context.scale_factor;
    // Last layout's labels come back for every text laid out again unchanged.
    give_labels(label_pool_);
    const LineContext lines{context.fonts, s, line_height_factor_, &label_pool_};

    // The line height of a label does not depend on its glyphs.
    const float h0 = label_size_ * s * line_height_factor_;
    std::optional<LaidOutText> x_title = title_text(lines, x_axis_, label_size_);
    std::optional<LaidOutText> y_title = title_text(lines, y_axis_, label_size_);
    std::optional<LaidOutText> right_title =
        has_right_axis_ ? title_text(lines, right_axis_, label_size_) : std::nullopt;

    // Both y titles share one row above the plot, so the taller one decides. At scale 1 with a
    // title line of 16 the top margin is 8 + 4 + 16 = 28; without titles it is 8.
    float th = 0.0f;
    if (y_title) th = std::max(th, y_title->line_height);
    if (right_title) th = std::max(th, right_title->line_height);
    float top = 8.0f * s;
    if (th > 0.0f) top += 4.0f * s + th;
    float bottom = 6.0f * s + h0;
    if (x_title) bottom += 4.0f * s + x_title->line_height;
    const float height = rect.height - top - bottom;

    // Aims at one tick per 40 logical pixels, but at least two: a height of 300 at scale 1 asks
    // for 7, and a negative height counts as 0 and asks for 2.
    const std::size_t ny = std::max<std::size_t>(saturating_count<std::size_t>(height / (40.0f * s)), 2);
    y_ticks_ = layout_tick_labels(
        Axis::ticks(y_axis_.scale, spans.left.lo, spans.left.hi, ny, locale_, y_axis_.whole), lines,
        label_size_);
    if (has_right_axis_)
        right_ticks_ =
            layout_tick_labels(Axis::ticks(right_axis_.scale, spans.right.lo, spans.right.hi, ny,
                                           locale_, right_axis_.whole),
                               lines, label_size_);
    else
        right_ticks_.clear();

    // The side margins follow the widest label, so the y ticks must be laid out before the plot's
    // width is known.
    const float left = 10.0f * s + widest(y_ticks_);
    const float right = has_right_axis_ ? 10.0f * s + widest(right_ticks_) : 16.0f * s;
    const float width = rect.width - left - right;
    // The one-pixel minimum keeps the rectangle from turning empty or negative when the margins
    // use up the widget.
    plot_rect_ = Rect{rect.x + left, rect.y + top, std::max(width, 1.0f), std::max(height, 1.0f)};

    const std::size_t nx =
        std::max<std::size_t>(saturating_count<std::size_t>(plot_rect_.width / (90.0f * s)), 2);
    x_ticks_ = layout_tick_labels(
        Axis::ticks(x_axis_.scale, spans.x.lo, spans.x.hi, nx, locale_, x_axis_.whole), lines,
        label_size_);
    x_title_text_ = std::move(x_title);
    y_title_text_ = std::move(y_title);
    right_title_text_ = std::move(right_title);
    mark_labels_ = layout_mark_labels(marks_, lines, label_size_);

    // The key holds spans and whole-pixel sizes, so a resize within the same pixel reduces nothing
    // again. It does not cover the series themselves: code that changes series_ has to reset
    // reduction_key_ or the old points stay.
    const ReductionKey key{spans, whole_pixels(plot_rect_.width), whole_pixels(plot_rect_.height)};
    if (reduction_key_ != key) {
        reduce_series(series_, spans, key.width, key.height, reduced_series_);
        reduction_key_ = key;
        ++reductions_;
    }

    // Refreshed after the plot rectangle and ticks are settled, since a resting pointer can lie
    // over other data once the layout has changed.
    if (hover_point_) hover_items_ = hover_items_at(*hover_point_);
    hover_labels_ = layout_hover_labels(hover_items_, lines, label_size_);
    label_pool_.clear();
}

}  // namespace vorla
