#pragma once
// A chart axis: an optional fixed span, optional limits for panning and zooming, a title
// and a scale; the guard that every span shown on an axis passes (axis_span), and the
// ticks with their labels. Time axes count seconds since 1970-01-01 00:00 UTC.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorla {

struct Locale;

// The smallest positive normal double: logarithmic axes raise smaller values to it.
inline constexpr double smallest_normal = 2.2250738585072014e-308;

// A span of values on an axis, in data units.
struct PlotSpan {
    double lo = 0.0;
    double hi = 0.0;

    friend bool operator==(const PlotSpan&, const PlotSpan&) = default;
};

// Only Log is told apart from the others; a time axis maps linearly.
enum class AxisScale : std::uint8_t { Linear = 0, Log = 1, Time = 2 };

// A value in axis units: its base-10 logarithm (of at least smallest_normal) on a
// logarithmic axis, else the value itself. Inline: reduction maps every point through it.
inline double to_axis_units(bool log, double value) {
    return log ? std::log10(std::max(value, smallest_normal)) : value;
}
inline double from_axis_units(bool log, double units) { return log ? std::pow(10.0, units) : units; }

// The whole part of a value as a signed 64-bit integer, saturating, NaN as 0.
std::int64_t saturating_i64(double value);

struct Tick {
    std::string label;
    double value = 0.0;

    friend bool operator==(const Tick&, const Tick&) = default;
};

struct Axis {
    // Shown instead of the data's span until the user pans or zooms; set by with_range.
    std::optional<PlotSpan> range;
    // Limits that a panned or zoomed view is kept within.
    std::optional<PlotSpan> bounds;
    std::string title;
    AxisScale scale = AxisScale::Linear;
    // An axis of counts: its ticks fall only on whole numbers, however short its span.
    bool whole = false;

    // The axis with `range` set to the ordered bounds; both must be finite, else the
    // program stops.
    Axis with_range(double a, double b) const;

    // A panned or zoomed view of the axis: axis_span of the ends, then, with bounds, shifted
    // inside them keeping its width, or exactly the bounds when at least as wide.
    PlotSpan clamp_view(double lo, double hi) const;

    // Ticks in ascending order for a span and a target count: linear ticks at a nice step,
    // whole decades on a logarithmic axis spanning 1.5 decades or more, and clock or
    // calendar steps on a time axis. An empty, reversed or non-finite span has none. With
    // `whole`, a linear step is at least 1.
    static std::vector<Tick> ticks(AxisScale scale, double lo, double hi, std::size_t count,
                                   const Locale& locale, bool whole = false);
};

// The steps of a time axis, in seconds.
inline constexpr std::array<double, 19> axis_tick_steps = {
    1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400, 604800};

// A raw step rounded to the near value of 1, 2 or 5 times a power of ten (1.4 gives 1,
// 2.9 gives 2); 1 for a step that is not a positive finite number.
double nice_step(double raw);

// The ordered span, its ends clamped to ±1e300 (±300 decades on a logarithmic axis) and
// widened to a subdividable width when narrower than 1e-9 of its magnitude. A NaN end stops.
PlotSpan axis_span(AxisScale scale, double a, double b);

// axis_span of the ends after moving them apart when they are too close to tell apart in a
// double: by 0.1 decade on a logarithmic axis, else by max(5 % of |lo|, 1).
PlotSpan guarded_span(AxisScale scale, double lo, double hi);

// Ticks at the whole multiples of `step` within lo..hi, at most 1001.
std::vector<Tick> linear_ticks(double lo, double hi, double step, const Locale& locale);

}  // namespace vorla
