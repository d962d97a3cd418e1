#include "app/statistics/statistics_charts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "analysis/cfop_summary.hpp"
#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"
#include "session/statistics.hpp"
#include "vorla-ui/plot/histogram.hpp"

namespace tarvolen {
namespace {

using vorla::Chart;
using vorla::Series;
using vorla::SeriesKind;
using vorla::StyleLength;

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

Series colored(Series series, vorla::Rgba color) {
    series.color = color;
    return series;
}

// A series over lists held elsewhere, as many xs as ys.
Series shared(SeriesKind kind, std::string name, vorla::SharedValues xs, vorla::SharedValues ys, vorla::Rgba color) {
    ensure(xs->size() == ys->size(), "a series has as many xs as ys");
    Series series(kind, std::move(name), {}, {});
    series.xs = std::move(xs);
    series.ys = std::move(ys);
    series.color = color;
    return series;
}

// Minimum height 200; the times and steps charts also grow.
vorla::Style chart_box(bool grow) {
    vorla::Style style;
    style.layout.min_size.height = StyleLength::px(200);
    if (grow) {
        style.layout.flex_grow = 1;
    } else {
        style.layout.size.height = StyleLength::px(200);
    }
    return style;
}

// An axis of solve numbers from `first` to `last`, each with half a solve of room on both
// sides (a point on the plot's edge is not drawn). It spans at least twenty solves, so that
// its ticks fall on whole solves however few there are and however wide the chart is.
vorla::Axis solve_axis(vorla::Axis axis, double first, double last) {
    constexpr double fewest = 20.0;
    const double width = std::max(last - first + 1.0, fewest);
    const double lo = std::max(0.5, (first + last) / 2.0 - width / 2.0);
    return axis.with_range(lo, lo + width);
}

// An axis with nothing to show spans whole numbers from 0 to `most`, not the plot's default
// of 0 to 1 (-1 to 1 beside an empty histogram), which it would label in tenths. Seconds
// span a minute, so that even a tall chart ticks them whole.
constexpr double no_seconds = 60.0;
vorla::Axis without_data(vorla::Axis axis, double most) { return axis.with_range(0.0, most); }

// A solve axis with no solves spans the twenty a first solve would get.
vorla::Axis solve_axis_of(vorla::Axis axis, const std::vector<double>& numbers) {
    return numbers.empty() ? solve_axis(axis, 1.0, 1.0) : solve_axis(axis, numbers.front(), numbers.back());
}

Chart titled(std::string x, std::string y, std::string description) {
    Chart chart;
    chart.x_axis.title = std::move(x);
    chart.y_axis.title = std::move(y);
    chart.description = std::move(description);
    return chart;
}

}  // namespace

double seconds_of(std::optional<SolveTime> time) {
    if (!time || time->is_dnf()) return no_value;
    return static_cast<double>(time->ms) / 1000.0;
}

vorla::SharedValues TimesValues::empty() {
    static const vorla::SharedValues none = std::make_shared<const std::vector<double>>();
    return none;
}

void TimesValues::add(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5_series,
                      std::span<const std::optional<SolveTime>> ao12_series, std::size_t from) {
    ensure(ao5_series.size() == solves.size() && ao12_series.size() == solves.size(),
           "the rolling averages run beside the solves");
    if (from == 0) *this = {};
    // The kept points, then room for the new ones.
    const auto grown = [&](const vorla::SharedValues& kept) {
        std::vector<double> values;
        values.reserve(solves.size());
        values.assign(kept->begin(), kept->end());
        return values;
    };
    std::vector<double> numbers = grown(xs), single_values = grown(singles), ao5_values = grown(ao5),
                        ao12_values = grown(ao12);
    for (std::size_t i = from; i < solves.size(); ++i) {
        const SolveTime time = effective_time(solves[i]);
        numbers.push_back(static_cast<double>(i + 1));
        single_values.push_back(seconds_of(time));
        ao5_values.push_back(seconds_of(ao5_series[i]));
        ao12_values.push_back(seconds_of(ao12_series[i]));
        if (!time.is_time()) continue;
        const double seconds = seconds_of(time);
        if (from == 0) {
            spread.push_back(seconds);
        } else {
            spread.insert(std::upper_bound(spread.begin(), spread.end(), seconds), seconds);
        }
    }
    if (from == 0) std::sort(spread.begin(), spread.end());
    xs = std::make_shared<const std::vector<double>>(std::move(numbers));
    singles = std::make_shared<const std::vector<double>>(std::move(single_values));
    ao5 = std::make_shared<const std::vector<double>>(std::move(ao5_values));
    ao12 = std::make_shared<const std::vector<double>>(std::move(ao12_values));
}

Chart times_chart(std::span<const StoredSolve> solves) {
    const std::vector<SolveTime> times = effective_times(solves);
    TimesValues values;
    values.add(solves, rolling_averages(times, 5), rolling_averages(times, 12), 0);
    return times_chart_of(values);
}

Chart spread_chart(std::span<const StoredSolve> solves) {
    TimesValues values;
    for (const StoredSolve& solve : solves) {
        const SolveTime time = effective_time(solve);
        if (time.is_time()) values.spread.push_back(seconds_of(time));
    }
    std::sort(values.spread.begin(), values.spread.end());
    return spread_chart_of(values);
}

Chart times_chart_of(const TimesValues& values) {
    Chart chart = titled("solve", "seconds", "Times of the session's solves, with their ao5 and ao12");
    chart.series.push_back(shared(SeriesKind::Points, "single", values.xs, values.singles, series_color::slate));
    chart.series.push_back(shared(SeriesKind::Line, "ao5", values.xs, values.ao5, series_color::teal));
    chart.series.push_back(shared(SeriesKind::Line, "ao12", values.xs, values.ao12, series_color::orange));
    chart.x_axis = solve_axis_of(chart.x_axis, *values.xs);
    // No time at all: none yet, or only DNFs.
    if (values.spread.empty()) chart.y_axis = without_data(chart.y_axis, no_seconds);
    chart.style = chart_box(true);
    return chart;
}

Chart spread_chart_of(const TimesValues& values) {
    Chart chart = titled("seconds", "solves", "How the session's times spread");
    chart.series.push_back(
        colored(Series::histogram("solves", vorla::auto_histogram_of_sorted(values.spread)), series_color::teal));
    // Solves are counted whole: one or two of them are not labelled in halves.
    chart.y_axis.whole = true;
    if (values.spread.empty()) {
        chart.x_axis = without_data(chart.x_axis, no_seconds);
        chart.y_axis = without_data(chart.y_axis, 5.0);
    }
    chart.style = chart_box(false);
    return chart;
}

Chart steps_chart(std::span<const AnalysedSolve> analysed) {
    std::vector<double> xs;
    std::array<std::vector<double>, part_count> ys;
    for (const AnalysedSolve& solve : analysed) {
        if (solve.reconstruction.steps.size() != 7) continue;
        xs.push_back(static_cast<double>(solve.number));
        for (int part = 0; part < part_count; ++part) {
            const auto totals = case_step_totals(solve.reconstruction, part);
            ys[part].push_back(totals ? static_cast<double>(totals->time_ms) / 1000.0 : no_value);
        }
    }
    static constexpr std::array<const char*, part_count> names{"Cross", "F2L", "OLL", "PLL"};
    static constexpr std::array<vorla::Rgba, part_count> colors{
        series_color::blue, series_color::teal, series_color::orange, series_color::violet};
    Chart chart = titled("solve", "seconds", "The cross, F2L, OLL and PLL of each solve");
    chart.x_axis = solve_axis_of(chart.x_axis, xs);
    if (xs.empty()) chart.y_axis = without_data(chart.y_axis, no_seconds);
    for (int part = 0; part < part_count; ++part) {
        chart.series.push_back(
            colored(Series(SeriesKind::Bars, names[part], xs, std::move(ys[part])), colors[part]));
    }
    chart.style = chart_box(true);
    return chart;
}

}  // namespace tarvolen
