// The chart under the pointer: the read-out at the pointer's x, panning by dragging, zooming
// into a Shift-drawn box and around the pointer with the wheel, every view kept within the
// axes' bounds. Events answer false when the chart used them.

#include <algorithm>
#include <cmath>
#include <optional>

#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/plot/plot_number.hpp"
#include "vorla-ui/ui/input_event.hpp"

namespace vorla {

namespace {

bool is_log(const Axis& axis) { return axis.scale == AxisScale::Log; }

// The view of one axis from two ends in axis units; none when an end is not a number, which
// a non-finite wheel delta or pointer position makes.
std::optional<PlotSpan> view_of(const Axis& axis, double lo_units, double hi_units) {
    const bool log = is_log(axis);
    const double lo = from_axis_units(log, lo_units);
    const double hi = from_axis_units(log, hi_units);
    // Only NaN is refused here; other ends go on to clamp_view, which gives the span that is
    // finally kept.
    if (std::isnan(lo) || std::isnan(hi)) return std::nullopt;
    return axis.clamp_view(lo, hi);
}

// One missing span voids all three, so a pan or zoom changes every axis or none, and view_ is
// never left half updated.
std::optional<ChartSpans> all_of(std::optional<PlotSpan> x, std::optional<PlotSpan> left,
                                 std::optional<PlotSpan> right) {
    if (!x || !left || !right) return std::nullopt;
    return ChartSpans{*x, *left, *right};
}

// Panning and zooming add and scale in axis units, where positions are linear across the plot for
// both linear and log axes; view_of converts the result back.
PlotSpan units(bool log, const PlotSpan& span) {
    return PlotSpan{to_axis_units(log, span.lo), to_axis_units(log, span.hi)};
}

// Straight-line distance from the press. The limit itself does not count as far, so small jitter
// during a click leaves moved_ false.
bool far_from(Point press, Point point, float limit) {
    return std::hypot(point.x - press.x, point.y - press.y) > limit;
}

}  // namespace

// The point is relative to the widget, so bounds_ is added before plot_rect_ is subtracted. With
// bounds_.x 10, plot_rect_.x 50, width 200 and point.x 90 the fraction is 0.25, which is 2 on a
// span of 0 to 8 units. The fraction is not clamped, so points outside the plot extrapolate. The
// floor of 1 on the width avoids dividing by zero.
double ChartWidget::x_units_at(const ChartSpans& spans, Point point) const {
    const PlotSpan u = units(is_log(x_axis_), spans.x);
    return u.lo + (u.hi - u.lo) * (double(point.x) + bounds_.x - plot_rect_.x) /
                      std::max(plot_rect_.width, 1.0f);
}

// Screen y grows downwards but values grow upwards, so the distance is taken from the bottom edge:
// with plot_rect_.y 20, height 100, bounds_.y 0 and point.y 95 the fraction is (120 - 95) / 100 =
// 0.25.
double ChartWidget::y_units_at(const PlotSpan& span, bool log, Point point) const {
    const PlotSpan u = units(log, span);
    return u.lo + (u.hi - u.lo) *
                      (double(plot_rect_.y) + plot_rect_.height - (double(point.y) + bounds_.y)) /
                      std::max(plot_rect_.height, 1.0f);
}

std::uint8_t ChartWidget::cursor_kind() const {
    return std::holds_alternative<ChartDrag::Pan>(drag_.value) ? 4 : 0;
}

std::optional<std::uint8_t> ChartWidget::cursor(float, float) { return cursor_kind(); }

// Each move is worked out from the spans saved at the press, not from the current view, so steps
// do not add up and clamping at a bound is undone when the pointer comes back.
void ChartWidget::pan_to(const ChartDrag::Pan& pan, Point point) {
    const ChartSpans& at_press = pan.spans;
    // Press minus point keeps the pressed value under the pointer: pressing at 6 on a span of 0 to
    // 10 and dragging to 4 gives dx 2 and a view of 2 to 12 before clamping.
    const double dx = x_units_at(at_press, pan.press) - x_units_at(at_press, point);
    auto moved_y = [&](const Axis& axis, const PlotSpan& span) {
        const bool log = is_log(axis);
        const double d = y_units_at(span, log, pan.press) - y_units_at(span, log, point);
        const PlotSpan u = units(log, span);
        return view_of(axis, u.lo + d, u.hi + d);
    };
    const PlotSpan ux = units(is_log(x_axis_), at_press.x);
    if (std::optional<ChartSpans> moved_view =
            all_of(view_of(x_axis_, ux.lo + dx, ux.hi + dx), moved_y(y_axis_, at_press.left),
                   moved_y(right_axis_, at_press.right)))
        view_ = *moved_view;
}

// The corners are read against the view current at release. The box may be drawn in any direction,
// so min and max put each axis's ends in order.
void ChartWidget::zoom_to_box(const ChartDrag::ZoomBox& box) {
    const ChartSpans spans = current_spans();
    auto zoomed_y = [&](const Axis& axis, const PlotSpan& span) {
        const bool log = is_log(axis);
        const double a = y_units_at(span, log, box.press);
        const double b = y_units_at(span, log, box.current);
        return view_of(axis, std::min(a, b), std::max(a, b));
    };
    const double a = x_units_at(spans, box.press);
    const double b = x_units_at(spans, box.current);
    if (std::optional<ChartSpans> zoomed =
            all_of(view_of(x_axis_, std::min(a, b), std::max(a, b)), zoomed_y(y_axis_, spans.left),
                   zoomed_y(right_axis_, spans.right)))
        view_ = *zoomed;
}

bool ChartWidget::wheel(float dy, float scale) {
    // Until a hover or drag has set hover_point_, the zoom centres on the middle of the widget.
    const Point anchor = hover_point_.value_or(Point{bounds_.width / 2.0f, bounds_.height / 2.0f});
    if (!std::isfinite(dy) || !std::isfinite(anchor.x) || !std::isfinite(anchor.y)) return false;
    // A dy of 40 * scale widens the view by 1.1, the same amount negative narrows it to about
    // 0.91, and 0 leaves it as it is.
    const double f = std::pow(1.1, double(dy) / (40.0 * scale));
    // A finite but huge dy can still overflow the power to infinity.
    if (!std::isfinite(f)) return false;
    const ChartSpans spans = current_spans();
    auto around = [&](const Axis& axis, const PlotSpan& span, double a) {
        const PlotSpan u = units(is_log(axis), span);
        // Both distances from the anchor scale by f, so the anchor keeps its place: with a = 4, a
        // span of 0 to 10 and f = 1.1 the view becomes -0.4 to 10.6, and 4 is still 40% of the way
        // along.
        return view_of(axis, a - (a - u.lo) * f, a + (u.hi - a) * f);
    };
    const std::optional<ChartSpans> zoomed = all_of(
        around(x_axis_, spans.x, x_units_at(spans, anchor)),
        around(y_axis_, spans.left, y_units_at(spans.left, is_log(y_axis_), anchor)),
        around(right_axis_, spans.right, y_units_at(spans.right, is_log(right_axis_), anchor)));
    if (!zoomed) return false;
    view_ = *zoomed;
    return true;
}

bool ChartWidget::event(const InputEvent& event, EventContext& context) {
    const float s = context.scale_factor;
    const Point point = context.pointer;
    switch (context.pointer_kind) {
        case CustomInput::press: {
            const auto* button = event.get<InputEvent::PointerButton>();
            if (button && button->button != 0) return true;
            moved_ = false;
            // Shift is read only at the press, so pressing or letting go of it later does not
            // change the kind of drag.
            if (context.modifiers.shift)
                drag_.value = ChartDrag::ZoomBox{point, point};
            else
                drag_.value = ChartDrag::Pan{point, current_spans()};
            return false;
        }
        case CustomInput::hover_move: {
            hover_point_ = point;
            std::vector<HoverItem> items = hover_items_at(point);
            // Layout is requested only when the read-out changes, not on each pointer move.
            if (items != hover_items_) {
                hover_items_ = std::move(items);
                context.request_layout = true;
            }
            return false;
        }
        case CustomInput::drag_move: {
            hover_point_ = point;
            if (auto* box = std::get_if<ChartDrag::ZoomBox>(&drag_.value)) {
                if (far_from(box->press, point, 3.0f * s)) moved_ = true;
                box->current = point;
                return false;
            }
            if (const auto* pan = std::get_if<ChartDrag::Pan>(&drag_.value)) {
                // moved_ only records that the threshold was passed; the pan itself follows from
                // the first move.
                if (far_from(pan->press, point, 3.0f * s)) moved_ = true;
                pan_to(*pan, point);
                context.request_layout = true;
                return false;
            }
            return true;
        }
        case CustomInput::release: {
            // drag_ is emptied first, so the drag is over whether or not the box is used.
            const ChartDrag ended = std::exchange(drag_, ChartDrag{});
            if (const auto* box = std::get_if<ChartDrag::ZoomBox>(&ended.value)) {
                // Both sides must reach 4 * s, 8 at a scale of 2, so a Shift-click or a thin
                // sliver does not zoom.
                if (std::fabs(box->current.x - box->press.x) >= 4.0f * s &&
                    std::fabs(box->current.y - box->press.y) >= 4.0f * s) {
                    zoom_to_box(*box);
                    context.request_layout = true;
                }
            }
            return false;
        }
        case CustomInput::wheel: {
            const auto* delta = event.get<InputEvent::WheelPixels>();
            if (!delta || !wheel(delta->dy, s)) return true;
            context.request_layout = true;
            return false;
        }
        default:
            return true;
    }
}

std::vector<HoverItem> ChartWidget::hover_items_at(Point point) const {
    const ChartSpans spans = current_spans();
    const double x = from_axis_units(is_log(x_axis_), x_units_at(spans, point));
    std::vector<HoverItem> items;
    bool header = false;
    // The header goes in front once, from the first series that has something to show; later
    // series may have their nearest x elsewhere.
    auto add_header = [&](std::string text) {
        if (header) return;
        items.insert(items.begin(), HoverItem{std::nullopt, std::move(text)});
        header = true;
    };
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const Series& s = series_[i];
        const std::vector<double>& xs = *s.xs;
        const std::vector<double>& ys = *s.ys;
        if (!s.visible || xs.empty()) continue;
        // The index counts hidden series too, so hiding one does not recolour the rest. palette_
        // must not be empty, even when the series has its own colour.
        const Rgba color = s.color.value_or(palette_[i % palette_.size()]);
        if (s.kind == SeriesKind::HistogramBars) {
            // xs holds sorted bar edges, and a bar owns its left edge: with edges 0, 10, 20 an x
            // of 10 gives k = 2, the bar 10–20 and ys[1]. An x below 0, or at 20 and beyond, shows
            // nothing.
            const std::size_t k = std::size_t(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
            if (k == 0 || k >= xs.size()) continue;
            add_header(x_readout(xs[k - 1]) + "\u2013" + x_readout(xs[k]));
            items.push_back(
                HoverItem{color, s.name + ": " + format_plot_number(ys[k - 1], locale_)});
            continue;
        }
        // Picks the nearer neighbour in sorted xs: for 0, 10, 20 and x = 14, n is 2 and j0 = 1
        // wins over j1 = 2 by 4 to 6. A tie goes to the lower one, and beyond either end both
        // indices meet at the end point.
        const std::size_t n = std::size_t(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
        const std::size_t j0 = n == 0 ? 0 : n - 1;
        const std::size_t j1 = std::min(n, xs.size() - 1);
        const std::size_t j = std::fabs(xs[j1] - x) < std::fabs(xs[j0] - x) ? j1 : j0;
        add_header(x_readout(xs[j]));
        std::string line = s.name + ": ";
        const std::vector<BoxSummary>& boxes = *s.boxes;
        // A box with any non-finite part, or no box at j, falls back to the plain ys value.
        if (s.kind == SeriesKind::Boxes && j < boxes.size() && std::isfinite(boxes[j].low) &&
            std::isfinite(boxes[j].q1) && std::isfinite(boxes[j].median) && std::isfinite(boxes[j].q3) &&
            std::isfinite(boxes[j].high)) {
            const BoxSummary& box = boxes[j];
            line += format_plot_number(box.median, locale_) + " (" +
                    format_plot_number(box.q1, locale_) + "\u2013" +
                    format_plot_number(box.q3, locale_) + ")";
        } else {
            line += format_plot_number(ys[j], locale_);
        }
        items.push_back(HoverItem{color, std::move(line)});
    }
    return items;
}

std::string ChartWidget::x_readout(double x) const {
    if (x_axis_.scale != AxisScale::Time) return format_plot_number(x, locale_);
    // A time is shown with the label of the nearest tick from a window of 30 either side of x, so
    // the text is that tick's rather than x's own. An equal distance keeps the earlier tick in the
    // list.
    const std::vector<Tick> ticks = Axis::ticks(AxisScale::Time, x - 30.0, x + 30.0, 60, locale_);
    if (ticks.empty()) return format_plot_number(x, locale_);
    const Tick* nearest = &ticks.front();
    for (const Tick& tick : ticks)
        if (std::fabs(tick.value - x) < std::fabs(nearest->value - x)) nearest = &tick;
    return nearest->label;
}

}  // namespace vorla
