/*
 * Turns the ends of an axis into a span that can be drawn, and a span into labelled ticks.
 * axis_span orders, clamps and widens the ends; guarded_span first parts ends that nearly
 * coincide, and clamp_view uses both to keep a view inside its bounds. This arithmetic runs in
 * axis units, so on a logarithmic axis widths are decades, and results are converted back at the
 * end. Axis::ticks derives a raw step from the span and the target count, then hands over to the
 * linear, decade or time generator.
 */
#include "vorla-ui/plot/axis.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/date/date.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/plot/plot_number.hpp"

namespace vorla {

namespace {

constexpr double seconds_per_day = 86400;
constexpr double seconds_per_week = 604800;
constexpr std::size_t max_time_ticks = 1000;
constexpr std::size_t max_tick_decimals = 12;
// Ends closer than this many units of their magnitude are moved apart.

// -floor(log10 |value|), clamped to 0..12; 0 when that is not a number.
std::size_t decimals_for(double value) {
    // 0.05 has a logarithm of about -1.3, floored to -2, so it gets two decimals; 200 gives -2 and
    // is clamped to none. NaN must leave before the cast, where it would be undefined.
    const double d = -std::floor(std::log10(std::fabs(value)));
    if (std::isnan(d)) return 0;
    return static_cast<std::size_t>(std::clamp(d, 0.0, static_cast<double>(max_tick_decimals)));
}

std::string time_label(double at, double step, const Locale& locale) {
    const std::int64_t seconds = saturating_i64(std::floor(at));
    // Days and seconds of the day rounded towards minus infinity, for times before 1970.
    const bool before = seconds % 86400 < 0;
    // Integer division truncates towards zero, so second -1 would land on day 0. The correction
    // makes it day -1 at 86399 seconds, 23:59:59.
    const std::int64_t day = seconds / 86400 - (before ? 1 : 0);
    const std::int64_t of_day = seconds % 86400 + (before ? 86400 : 0);
    if (step >= seconds_per_day) return locale.format_date(Date::from_day_count(day));
    if (step < 60) return fmt::format("{:02}:{:02}:{:02}", of_day / 3600, of_day / 60 % 60, of_day % 60);
    return fmt::format("{:02}:{:02}", of_day / 3600, of_day / 60 % 60);
}

std::vector<Tick> time_ticks(double lo, double hi, double raw, const Locale& locale) {
    double step = seconds_per_week;
    if (raw > seconds_per_week) {
        // Above a week the step is a whole number of weeks: 30 days are 4.29 weeks, which
        // nice_step rounds to 5.
        const double weeks = raw / seconds_per_week;
        if (weeks > 0 && std::isfinite(weeks)) step = std::ceil(std::max(nice_step(weeks), 1.0)) * seconds_per_week;
    } else {
        // raw is at most a week here and the table ends with a week, so the search finds an entry;
        // 400 seconds gives 600.
        step = *std::find_if(axis_tick_steps.begin(), axis_tick_steps.end(), [&](double s) { return s >= raw; });
    }
    std::vector<Tick> ticks;
    for (double at = std::ceil(lo / step) * step; at <= hi; at += step) {
        // Far from zero, adding the step can be lost to rounding and leave `at` unchanged; without
        // this test the loop would not advance.
        if (!(at + step > at) || ticks.size() == max_time_ticks) break;
        ticks.push_back(Tick{time_label(at, step, locale), at});
    }
    return ticks;
}

std::vector<Tick> decade_ticks(double a, double b, double count, const Locale& locale) {
    // Whole decades per tick, at least one: 0..12 with a count of 5 gives 2.4, rounded up to 3, so
    // ticks at exponents 0, 3, 6, 9 and 12.
    const double per_tick = std::max(std::ceil((b - a) / count), 1.0);
    std::vector<Tick> ticks;
    // The small allowance keeps a last decade that rounding has put just above b.
    for (double e = std::ceil(a / per_tick) * per_tick; e <= b + 1e-9; e += per_tick) {
        const double value = std::pow(10.0, e);
        ticks.push_back(Tick{format_plot_value(value, decimals_for(value), locale), value});
    }
    return ticks;
}

}  // namespace

std::int64_t saturating_i64(double value) {
    if (std::isnan(value)) return 0;
    // The literal rounds to 2^63 as a double, the first value that does not fit, hence >=. Casting
    // it would be undefined.
    if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

Axis Axis::with_range(double a, double b) const {
    if (!std::isfinite(a) || !std::isfinite(b))
        broken_invariant(fmt::format("Axis::range: {}..{} is not a finite span", shortest_text(a), shortest_text(b)));
    Axis ranged = *this;
    ranged.range = PlotSpan{std::min(a, b), std::max(a, b)};
    return ranged;
}

double nice_step(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // f is the leading factor, from 1 up to 10: 340 is 3.4 times 100 and becomes 500, while 800
    // becomes 1000.
    const double f = raw / power;
    return power * (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10);
}

PlotSpan axis_span(AxisScale scale, double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        broken_invariant(fmt::format("plot: a span of values that are not numbers: {}..{}", shortest_text(a),
                                     shortest_text(b)));
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const bool log = scale == AxisScale::Log;
    const double lo_units = to_axis_units(log, lo);
    const double hi_units = to_axis_units(log, hi);
    const double limit = log ? 300.0 : 1e300;
    double low = std::clamp(lo_units, -limit, limit);
    double high = std::clamp(hi_units, -limit, limit);
    // The least width is relative, because a fixed one would vanish in rounding at large
    // magnitudes; for ends 5 and 5 it is 5e-9, split evenly around 5.
    const double least = std::max({std::fabs(low), std::fabs(high), 1.0}) * 1e-9;
    if (high - low < least) {
        const double mid = high * 0.5 + low * 0.5;
        low = mid - least * 0.5;
        high = mid + least * 0.5;
    }
    // Untouched ends are returned as given, sparing them the rounding of a trip through log10 and
    // pow.
    if (low == lo_units && high == hi_units) return PlotSpan{lo, hi};
    return PlotSpan{from_axis_units(log, low), from_axis_units(log, high)};
}

PlotSpan guarded_span(AxisScale scale, double lo, double hi) {
    const bool log = scale == AxisScale::Log;
    const double low = to_axis_units(log, std::min(lo, hi));
    const double high = to_axis_units(log, std::max(lo, hi));
    if (high - low > std::max({std::fabs(low), std::fabs(high), 1.0}) * std::numeric_limits<double>::epsilon())
        return axis_span(scale, lo, hi);
    // Two ends at 100 become 95..105, two at 0 become -1..1; on a logarithmic axis 100 becomes
    // about 79.4..125.9.
    const double apart = log ? 0.1 : std::max(0.05 * std::fabs(low), 1.0);
    return axis_span(scale, from_axis_units(log, low - apart), from_axis_units(log, high + apart));
}

PlotSpan Axis::clamp_view(double lo, double hi) const {
    const PlotSpan view = axis_span(scale, lo, hi);
    if (!bounds) return view;
    const PlotSpan limits = guarded_span(scale, bounds->lo, bounds->hi);
    const bool log = scale == AxisScale::Log;
    const double bl = to_axis_units(log, limits.lo);
    const double bh = to_axis_units(log, limits.hi);
    const double vl = to_axis_units(log, view.lo);
    const double w = to_axis_units(log, view.hi) - vl;
    if (w >= bh - bl) return limits;
    // With bounds 0..100, a view of 90..120 has width 30, so its start moves back to 70 and it
    // shows 70..100.
    const double shifted = std::max(std::min(vl, bh - w), bl);
    return PlotSpan{from_axis_units(log, shifted), from_axis_units(log, shifted + w)};
}

std::vector<Tick> linear_ticks(double lo, double hi, double step, const Locale& locale) {
    const double first = std::ceil(lo / step);
    const double last = std::floor(hi / step);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > 1000) return {};
    const std::size_t decimals = decimals_for(step);
    std::vector<Tick> ticks;
    // Each value is k * step rather than a running sum, so rounding errors do not build up along
    // the axis.
    for (std::int64_t k = saturating_i64(first), end = saturating_i64(last); k <= end; ++k) {
        const double value = static_cast<double>(k) * step;
        const double shown = value == 0 ? 0.0 : value;
        ticks.push_back(Tick{format_plot_value(shown, decimals, locale), shown});
        // Leaves before ++k, which would overflow if `end` were the largest 64-bit integer.
        if (k == end) break;
    }
    return ticks;
}

std::vector<Tick> Axis::ticks(AxisScale scale, double lo, double hi, std::size_t count, const Locale& locale,
                              bool whole) {
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return {};
    const double wanted = static_cast<double>(std::max<std::size_t>(count, 2));
    const double raw = (hi - lo) / wanted;
    // A nice step of at least 1 is 1, 2 or 5 times a power of ten: a whole number.
    const double step = whole ? std::max(nice_step(raw), 1.0) : nice_step(raw);
    switch (scale) {
        case AxisScale::Linear: return linear_ticks(lo, hi, step, locale);
        case AxisScale::Log: {
            const double a = to_axis_units(true, lo);
            const double b = to_axis_units(true, hi);
            // A short logarithmic span holds too few powers of ten to read: 2..30 contains only
            // 10. It gets linear ticks instead.
            if (b - a < 1.5) return linear_ticks(lo, hi, step, locale);
            return decade_ticks(a, b, wanted, locale);
        }
        case AxisScale::Time: break;
    }
    // Time takes the raw step, since steps of 1, 2 or 5 times a power of ten do not fit minutes,
    // hours and days.
    return time_ticks(lo, hi, raw, locale);
}

}  // namespace vorla
