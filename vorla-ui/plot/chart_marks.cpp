// Painting a chart's marks: bands under the series, reference lines and marked points over
// them, each with its optional label on a small translucent box.

#include <algorithm>
#include <cmath>

#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace vorla {

namespace {

struct MarkPainter {
    MeshPainter& canvas;
    float s;
    Rgba background;

    // The label's box and text; `anchor` is its left edge (start) or its right edge (end).
    void label(const std::optional<LaidOutText>& text, float anchor, float top, bool end, Rgba color) const {
        // Marks without a label have an absent text, so callers can pass it on without checking.
        if (!text) return;
        // The box is worked out from the left edge, while the text is drawn from the anchor itself
        // with the matching alignment. At scale 1 a text 40 wide that ends at 200 starts at 160,
        // and its box runs from 156 to 204.
        const float left = end ? anchor - text->width : anchor;
        canvas.rounded_rect(Rect{left - 4.0f * s, top - s, text->width + 8.0f * s, text->line_height + 2.0f * s},
                            background, 3.0f * s, 0.0f, background);
        canvas.text(text->buffer, anchor, top, end ? 2 : 0, color);
    }

    void dashed(float x0, float y0, float x1, float y1, Rgba color) const {
        canvas.dashed_line(x0, y0, x1, y1, 1.5f * s, color, 6.0f * s, 4.0f * s);
    }
};

// An absent label counts as zero in size, which keeps the placement arithmetic below free of
// special cases.
float label_height(const std::optional<LaidOutText>& text) { return text ? text->line_height : 0.0f; }
float label_width(const std::optional<LaidOutText>& text) { return text ? text->width : 0.0f; }

}  // namespace

// paint_plot calls this twice per frame, with `bands` true before the series and false after them.
// Each call walks the whole list and skips the marks that belong to the other one.
void ChartWidget::paint_marks(MeshPainter& canvas, const Theme& theme, const ChartSpans& spans, bool bands) const {
    const float s = canvas.scale_factor();
    Rgba background = theme.palette.popover;
    background.a = 0.85f;
    const MarkPainter paint{canvas, s, background};
    const Rect& plot = plot_rect_;
    const float right_edge = plot.x + plot.width;
    const float bottom_edge = plot.y + plot.height;
    // The x mapping is the same for both sides, so either side will do; the y passed along is a
    // dummy whose result is dropped. `row` does the same with x.
    auto column = [&](double x) { return to_screen(spans, AxisSide::Left, x, 0.0).first; };
    auto row = [&](AxisSide side, double y) { return to_screen(spans, side, 0.0, y).second; };
    auto log_axis = [&](AxisSide side) {
        return (side == AxisSide::Left ? y_axis_ : right_axis_).scale == AxisScale::Log;
    };
    const bool log_x = x_axis_.scale == AxisScale::Log;
    // Lines and points this far outside the plot are not drawn at all.
    auto near_x = [&](double px) { return px >= plot.x - plot.width && px <= plot.x + 2.0 * plot.width; };
    auto near_y = [&](double py) { return py >= plot.y - plot.height && py <= plot.y + 2.0 * plot.height; };

    // Labels pair with marks by index and date from the last layout, so the shorter list sets the
    // limit.
    const std::size_t count = std::min(marks_.size(), mark_labels_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const ChartMark& mark = marks_[i];
        const std::optional<LaidOutText>& text = mark_labels_[i];
        const Rgba color = mark.color.value_or(theme.palette.text_muted);
        const float h = label_height(text);
        const float w = label_width(text);
        const bool band = mark.kind == ChartMark::horizontal_band || mark.kind == ChartMark::vertical_band;
        if (band != bands) continue;

        if (mark.kind == ChartMark::horizontal_band) {
            // NaN bounds are refused but infinite ones are not: on a linear axis an infinite bound
            // clamps to the plot's edge, which gives a band open to that side.
            if (std::isnan(mark.a) || std::isnan(mark.b)) continue;
            const float ra = float(std::clamp(row(mark.side, mark.a), double(plot.y), double(bottom_edge)));
            const float rb = float(std::clamp(row(mark.side, mark.b), double(plot.y), double(bottom_edge)));
            const float top = std::min(ra, rb);
            const float bottom = std::max(ra, rb);
            // A band wholly outside the plot has both edges clamped to the same side, so it ends
            // here, as does one with equal bounds.
            if (!(top < bottom)) continue;
            Rgba fill = color;
            // Only the fill is thinned to 14 percent of the colour's alpha; the label keeps the
            // full colour.
            fill.a *= 0.14f;
            canvas.fill_rect(Rect{plot.x, top, plot.width, bottom - top}, fill);
            paint.label(text, plot.x + 6.0f * s, top + 3.0f * s, false, color);
        } else if (mark.kind == ChartMark::vertical_band) {
            if (std::isnan(mark.a) || std::isnan(mark.b)) continue;
            const float ca = float(std::clamp(column(mark.a), double(plot.x), double(right_edge)));
            const float cb = float(std::clamp(column(mark.b), double(plot.x), double(right_edge)));
            const float left = std::min(ca, cb);
            const float right = std::max(ca, cb);
            if (!(left < right)) continue;
            Rgba fill = color;
            fill.a *= 0.14f;
            canvas.fill_rect(Rect{left, plot.y, right - left, plot.height}, fill);
            paint.label(text, left + 6.0f * s, plot.y + 3.0f * s, false, color);
        } else if (mark.kind == ChartMark::horizontal_line) {
            // Zero and negative values have no position on a logarithmic axis.
            if (!std::isfinite(mark.a) || (log_axis(mark.side) && mark.a <= 0.0)) continue;
            const double r = row(mark.side, mark.a);
            if (!near_y(r)) continue;
            const float y = float(r);
            paint.dashed(plot.x, y, right_edge, y, color);
            // The label sits above the line unless it would cross the plot's top, then below. With
            // the plot's top at 100, a label height of 16 and scale 1, a line at 150 puts the
            // label's top at 131, and a line at 110 puts it at 113.
            const float top = y - h - 4.0f * s < plot.y ? y + 3.0f * s : y - h - 3.0f * s;
            paint.label(text, right_edge - 6.0f * s, top, true, color);
        } else if (mark.kind == ChartMark::vertical_line) {
            if (!std::isfinite(mark.a) || (log_x && mark.a <= 0.0)) continue;
            const double c = column(mark.a);
            if (!near_x(c)) continue;
            const float x = float(c);
            paint.dashed(x, plot.y, x, bottom_edge, color);
            // A label that would pass the right edge moves to the left of the line and is anchored
            // by its right end. With the edge at 400 and a width of 50 at scale 1, a line at 360
            // would need 416, so the label ends at 354.
            const bool flip = x + 6.0f * s + w > right_edge;
            paint.label(text, flip ? x - 6.0f * s : x + 6.0f * s, plot.y + 3.0f * s, flip, color);
        } else if (mark.kind == ChartMark::point) {
            if (!std::isfinite(mark.a) || !std::isfinite(mark.b)) continue;
            // Each coordinate is checked against its own axis, y against the one on the mark's
            // side.
            if ((log_x && mark.a <= 0.0) || (log_axis(mark.side) && mark.b <= 0.0)) continue;
            const auto [cx, cy] = to_screen(spans, mark.side, mark.a, mark.b);
            if (!near_x(cx) || !near_y(cy)) continue;
            const float x = float(cx);
            const float y = float(cy);
            canvas.circle(x, y, 3.5f * s, color);
            const bool flip = x + 7.0f * s + w > right_edge;
            const float top = y - h - 4.0f * s < plot.y ? y + 4.0f * s : y - h - 4.0f * s;
            paint.label(text, flip ? x - 7.0f * s : x + 7.0f * s, top, flip, color);
        }
    }
}

}  // namespace vorla
