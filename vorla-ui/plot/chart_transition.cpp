// Chart data transitions: the change test of layout, the in-between spans and series that
// paint shows while the chart's animated value moves, and the resolved copies both ends of a
// transition carry.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "vorla-ui/plot/chart_widget.hpp"

namespace vorla {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Unlike ==, this treats a NaN as equal to itself when the bits agree, and tells 0.0 from -0.0.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// One end of a span or one coordinate from f to e at t; decades on a log axis.
double blend_value(bool log, double f, double e, double t) {
    // Returns an unchanged value exactly, without a round trip through logarithms, and keeps a
    // matching non-finite value as it is.
    if (same_bits(f, e)) return e;
    // With only one finite end there is no path between the two, so the result is NaN at every t,
    // 0 and 1 included.
    if (!std::isfinite(f) || !std::isfinite(e)) return not_a_number;
    if (!log) return (e - f) * t + f;
    const double lf = to_axis_units(true, f);
    // Moves evenly in decades: from 1 to 100 at t = 0.5 gives 10, where a linear axis would give
    // 50.5.
    return from_axis_units(true, (to_axis_units(true, e) - lf) * t + lf);
}

PlotSpan blend_span(AxisScale scale, const PlotSpan& from, const PlotSpan& to, double t) {
    const bool log = scale == AxisScale::Log;
    // Stored spans are finite, so no end becomes NaN.
    return axis_span(scale, blend_value(log, from.lo, to.lo, t), blend_value(log, from.hi, to.hi, t));
}

// Shared lists are equal at once by pointer. Otherwise the bytes are compared, so lists with NaNs
// in the same places can still count as unchanged, which comparing element by element with ==
// would never allow.
bool same_values(const SharedValues& a, const SharedValues& b) {
    if (a == b) return true;
    return a->size() == b->size() && std::memcmp(a->data(), b->data(), a->size() * sizeof(double)) == 0;
}

// `a` is resolved; `b` is drawn in `color`.
bool same_shown(const Series& a, const Series& b, const Rgba& color) {
    // The name is not compared, so renaming a series alone starts no transition.
    return a.visible == b.visible && a.kind == b.kind && a.side == b.side && a.color == color &&
           same_values(a.xs, b.xs) && same_values(a.ys, b.ys) && (a.boxes == b.boxes || *a.boxes == *b.boxes);
}

const Axis& side_axis(const ChartWidget& chart, AxisSide side) {
    return side == AxisSide::Right ? chart.right_axis() : chart.y_axis();
}

}  // namespace

std::vector<Series> ChartWidget::resolved_series() const {
    std::vector<Series> resolved = series_;
    // The colour follows the index in the whole list, hidden series included, so hiding one does
    // not recolour the others. update_transition applies the same rule when it compares colours.
    for (std::size_t i = 0; i < resolved.size(); ++i)
        if (!resolved[i].color) resolved[i].color = palette_[i % palette_.size()];
    return resolved;
}

ChartSpans ChartTransition::spans_at(const ChartWidget& chart, double t) const {
    return ChartSpans{blend_span(chart.x_axis().scale, from_spans.x, to_spans.x, t),
                      blend_span(chart.y_axis().scale, from_spans.left, to_spans.left, t),
                      blend_span(chart.right_axis().scale, from_spans.right, to_spans.right, t)};
}

// Keeps a slot in the blended list, so that index i there still stands for series i of the chart.
Series Series::placeholder() {
    Series empty(SeriesKind::Line, {}, {}, {});
    empty.visible = false;
    return empty;
}

Series Series::blend(const ChartWidget& chart, const Series* old, const Series* now, const ChartSpans& to_spans,
                     double t) {
    // Points of different kinds or on different y axes have no sensible in-between, so the new
    // series shows at once.
    if (old && now && (old->kind != now->kind || old->side != now->side)) return *now;
    const SeriesKind kind = old ? old->kind : now ? now->kind : SeriesKind::Line;
    // Boxes are not blended: new ones appear at once, and old ones without a successor vanish.
    if (now && now->kind == SeriesKind::Boxes) return *now;
    if (!now && (!old || old->kind == SeriesKind::Boxes)) return placeholder();
    const Series& lead = now ? *now : *old;

    const Axis& y_axis = side_axis(chart, lead.side);
    const bool log_x = chart.x_axis().scale == AxisScale::Log;
    const bool log_y = y_axis.scale == AxisScale::Log;
    // Zero has no logarithm, so on a log axis points grow from the bottom of the target span.
    // Taking the target span rather than the in-between one keeps this level still during the
    // transition.
    const double baseline = log_y ? (lead.side == AxisSide::Right ? to_spans.right : to_spans.left).lo : 0.0;
    const bool bars = kind == SeriesKind::Bars || kind == SeriesKind::HistogramBars;

    static const std::vector<double> none;
    const std::vector<double>& ox = old ? *old->xs : none;
    const std::vector<double>& oy = old ? *old->ys : none;
    const std::vector<double>& nx = now ? *now->xs : none;
    const std::vector<double>& ny = now ? *now->ys : none;
    const std::size_t a = ox.size();
    const std::size_t b = nx.size();
    const std::size_t n = std::max(a, b);

    std::vector<double> xs(n);
    std::vector<double> ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        double x0, y0, x1, y1;
        if (i < a && i < b) {
            x0 = ox[i], y0 = oy[i], x1 = nx[i], y1 = ny[i];
        } else if (i >= b) {
            // An old point without a partner: bars sink to the baseline at their own x, and so
            // does any series that has no new points. Otherwise it slides onto the last new point;
            // going from 5 points to 3, old points 3 and 4 both end at new point 2.
            x0 = ox[i], y0 = oy[i];
            if (bars || b == 0)
                x1 = ox[i], y1 = baseline;
            else
                x1 = nx[b - 1], y1 = ny[b - 1];
        } else {
            // The mirror case: a new point rises from the baseline or leaves from the last old
            // point.
            x1 = nx[i], y1 = ny[i];
            if (bars || a == 0)
                x0 = nx[i], y0 = baseline;
            else
                x0 = ox[a - 1], y0 = oy[a - 1];
        }
        xs[i] = blend_value(log_x, x0, x1, t);
        ys[i] = blend_value(log_y, y0, y1, t);
    }

    Series result(kind, lead.name, std::move(xs), std::move(ys));
    result.color = lead.color;
    result.side = lead.side;
    return result;
}

std::vector<Series> ChartWidget::blended_series(const ChartTransition& running, double t) const {
    const std::size_t n = std::max(running.from.size(), running.to.size());
    std::vector<Series> blended;
    blended.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A hidden series counts as absent, so hiding or showing one animates like removing or
        // adding it.
        const Series* old = i < running.from.size() && running.from[i].visible ? &running.from[i] : nullptr;
        const Series* now = i < running.to.size() && running.to[i].visible ? &running.to[i] : nullptr;
        blended.push_back(Series::blend(*this, old, now, running.to_spans, t));
    }
    return blended;
}

double ChartWidget::transition_progress() const {
    // Also avoids dividing by zero before the first transition, when both are still 0.
    if (transition_target_ == transition_start_) return 1.0;
    return double((transition_value_ - transition_start_) /
                  (transition_target_ - transition_start_));
}

void ChartWidget::update_transition() {
    if (!transition_motion_) {
        transition_.reset();
        return;
    }
    // With a transition motion set, auto_spans_ must be filled before this is called.
    const ChartSpans& target_spans = *auto_spans_;
    if (!transition_) {
        std::vector<Series> resolved = resolved_series();
        // The first data has nothing to move from, so both ends are alike. Braced initialisers run
        // left to right, so the copy is made before the move.
        transition_ = ChartTransition{resolved, std::move(resolved), target_spans, target_spans};
        return;
    }
    const bool unchanged =
        transition_->to_spans == target_spans && transition_->to.size() == series_.size() && [&] {
            for (std::size_t i = 0; i < series_.size(); ++i)
                if (!same_shown(transition_->to[i], series_[i],
                                series_[i].color.value_or(palette_[i % palette_.size()])))
                    return false;
            return true;
        }();
    if (unchanged) return;

    const double t = transition_progress();
    ChartTransition next;
    if (t >= 1.0) {
        next.from = std::move(transition_->to);
        next.from_spans = transition_->to_spans;
    } else {
        // An interrupted transition continues from its in-between state, so the picture does not
        // jump. This needs the old transition and the old start and target, hence their
        // replacement further down.
        next.from = blended_series(*transition_, t);
        next.from_spans = transition_->spans_at(*this, t);
    }
    next.to = resolved_series();
    next.to_spans = target_spans;
    transition_ = std::move(next);

    float target = transition_target_;
    const float value = transition_value_;
    if (target == value) {
        // At rest the target steps one unit away, towards 0 from a positive value, so successive
        // transitions alternate: 0 to 1, then 1 to 0.
        target = target > 0.0f ? target - 1.0f : target + 1.0f;
    } else {
        const float sign = target > value ? 1.0f : -1.0f;
        // In mid-flight the target moves on in the same direction: at value 0.25 heading for 1 it
        // becomes 2, and progress restarts at 0 from 0.25. Once the target reaches 1024 in
        // magnitude the direction reverses, which keeps the value small enough for float to
        // resolve fine steps.
        target = std::fabs(target) < 1024.0f ? target + sign : value - sign;
    }
    transition_start_ = value;
    transition_target_ = target;
}

}  // namespace vorla
