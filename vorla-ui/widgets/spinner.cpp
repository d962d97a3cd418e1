/*
 * Adds a busy ring to the widget tree and paints it from the time passed since its start instant.
 * Each paint asks for the next frame and works out the arc's angle afresh, so no angle is stored
 * between frames.
 */
#include "vorla-ui/widgets/spinner.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/arc_points.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace vorla {

namespace {

constexpr float turn = 2.0f * std::numbers::pi_v<float>;
constexpr double seconds_per_turn = 0.9;
// 0.6 pi radians is 108 degrees, a bit under a third of the ring.
constexpr float arc_sweep = 0.6f * std::numbers::pi_v<float>;

}  // namespace

WidgetId Ui::spinner(WidgetId parent, Style style) {
    // Slightly taller than the text it stands in.
    const StyleLength side = StyleLength::px(theme().typography.body_size + 3.0f);
    // Only an automatic side gets the default; the equal minimum keeps a tight layout from
    // shrinking it.
    if (style.layout.size.width.is_auto()) style.layout.size.width = style.layout.min_size.width = side;
    if (style.layout.size.height.is_auto())
        style.layout.size.height = style.layout.min_size.height = side;
    const Instant at = now();
    const WidgetId id = custom(parent, std::move(style), Spinner(at));
    // A rebuilt spinner keeps its value: the build's instant is its new start.
    if (Spinner* kept = custom_widget<Spinner>(id)) kept->restart(at);
    return id;
}

void Spinner::paint(Painter& painter, const Rect& rect, const PaintContext& context) {
    painter.request_redraw();
    // With a shorter side of 17 the stroke is 2.38 and the radius 6.12, so the outer edge lies at
    // 7.31, inside the half side of 8.5.
    const float m = std::min(rect.width, rect.height);
    const float stroke = std::max(0.14f * m, 1.5f);
    const float radius = 0.5f * m - stroke;
    const Point centre{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};

    const ThemeMetrics& metrics = context.theme.metrics;
    // With both theme widths above 0 the track is a third of the arc's stroke, but never thinner
    // than the scale factor.
    const float track_width = metrics.border_width > 0.0f && metrics.contrast_outline_width > 0.0f
                                  ? std::max(stroke / 3.0f, context.scale_factor)
                                  : stroke;
    painter.polyline(arc_points(0.0f, turn, centre, radius, 0, 24), track_width,
                     context.theme.palette.track);

    // After 2.25 s, t is 2.5 turns, and its fraction 0.5 gives an angle of pi. Dropping whole
    // turns while still in double keeps the angle exact on long runs.
    const double t = std::chrono::duration<double>(context.now - start_).count() / seconds_per_turn;
    const float start = static_cast<float>(t - std::floor(t)) * turn;
    painter.polyline(arc_points(start, arc_sweep, centre, radius, 0, 24), stroke,
                     context.theme.palette.accent);
}

}  // namespace vorla
