/*
 * Turns a list of stored drills into a chart of two series, bars for the total time and points for
 * the look, over the same x values. One pass fills three parallel vectors and tracks the largest
 * finite value, from which the y axis then gets its range. NaN marks a missing value, so the
 * vectors stay equally long and an attempt keeps its number.
 */
#include "app/trainer/case_attempts_chart.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/trainer/drill_totals.hpp"

namespace tarvolen {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr vorla::Rgba time_color{0.176f, 0.784f, 0.706f, 1.0f};
constexpr vorla::Rgba look_color{0.929f, 0.682f, 0.259f, 1.0f};
constexpr double min_attempts_shown = 10.0;

double seconds(std::uint32_t ms) {
    return static_cast<double>(ms) / 1000.0;
}

}  // namespace

vorla::Chart case_attempts_chart(std::span<const StoredDrill* const> attempts) {
    std::vector<double> xs;
    std::vector<double> times;
    std::vector<double> looks;
    xs.reserve(attempts.size());
    times.reserve(attempts.size());
    looks.reserve(attempts.size());
    // Starts at one second so that the y range is not empty when no attempt has a time. A slowest
    // value of 4 s gives an axis up to 4.6 s.
    double top = 1.0;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const StoredDrill& drill = *attempts[i];
        const std::optional<std::uint32_t> total = stored_total_ms(drill);
        xs.push_back(static_cast<double>(i + 1));
        times.push_back(total ? seconds(*total) : nan);
        // The look needs a total as well: an attempt without one shows no point even if its look
        // was stored.
        looks.push_back(total && drill.recognition_ms ? seconds(*drill.recognition_ms) : nan);
        for (double value : {times.back(), looks.back()})
            if (std::isfinite(value)) top = std::max(top, value);
    }

    vorla::Chart chart;
    const double shown = std::max(min_attempts_shown, static_cast<double>(attempts.size()));
    // Half a unit on either side leaves room around the first and last bars: 3 attempts give 0.5
    // to 10.5, 25 give 0.5 to 25.5.
    chart.x_axis = chart.x_axis.with_range(0.5, shown + 0.5);
    chart.x_axis.title = "attempt";
    chart.y_axis = chart.y_axis.with_range(0.0, top * 1.15);
    chart.y_axis.title = "seconds";
    // `xs` is copied here because the look series below still needs it; that one may take it by
    // move.
    vorla::Series time(vorla::SeriesKind::Bars, "time", xs, std::move(times));
    time.color = time_color;
    vorla::Series look(vorla::SeriesKind::Points, "look", std::move(xs), std::move(looks));
    look.color = look_color;
    chart.series.push_back(std::move(time));
    chart.series.push_back(std::move(look));
    chart.legend = true;
    chart.description = "The case's attempts: the time of each, and how long the look took";
    chart.style.layout.flex_grow = 1;
    chart.style.layout.min_size.height = vorla::StyleLength::px(160);
    return chart;
}

}  // namespace tarvolen
