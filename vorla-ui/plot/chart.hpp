#pragma once
// Chart: the app's description of one chart on screen (axes, series, marks, description, the
// style of its box and three display options). The app keeps it in its page state and hands
// it to Ui::chart on every build; the live widget is a ChartWidget that Ui::chart builds from
// it, reached again only through the ids in ChartIds. Chart::handle_event turns the Ui's
// clicks into legend toggles and view resets, changing both the app's record and the widget.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/plot/axis.hpp"
#include "vorla-ui/plot/series.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct Theme;
class Ui;
struct UiEvent;

// A reference line, band or marked point.
struct ChartMark {
    static constexpr std::uint64_t horizontal_line = 0;  // at y = a
    static constexpr std::uint64_t vertical_line = 1;    // at x = a
    static constexpr std::uint64_t horizontal_band = 2;  // from y = a to b
    static constexpr std::uint64_t vertical_band = 3;    // from x = a to b
    static constexpr std::uint64_t point = 4;            // at (a, b)

    std::uint64_t kind = horizontal_line;
    double a = 0.0;
    double b = 0.0;
    std::string label;  // empty for none
    std::optional<Rgba> color;
    AxisSide side = AxisSide::Left;  // the y axis of the y values
};

// What Ui::chart built; valid until the next build.
struct ChartIds {
    // One (row, series index) per legend row, in series order.
    std::vector<std::pair<WidgetId, std::uint64_t>> legend_rows;
    WidgetId container;
    WidgetId chart;
};

// What a Ui event meant to a chart.
struct ChartEvent {
    struct SeriesToggled {
        bool visible = false;
        std::uint64_t series = 0;
        bool operator==(const SeriesToggled&) const = default;
    };
    struct ViewReset {
        bool operator==(const ViewReset&) const = default;
    };
    struct NotMine {
        bool operator==(const NotMine&) const = default;
    };

    std::variant<SeriesToggled, ViewReset, NotMine> value = NotMine{};

    bool operator==(const ChartEvent&) const = default;
};

// One legend row, made afresh on every build.
struct LegendEntry {
    std::string name;
    Rgba color;
    bool visible = true;
};

struct Chart {
    Axis x_axis;
    Axis y_axis;
    // For the series on AxisSide::Right.
    std::optional<Axis> right_axis;
    // In legend and paint order; a series' index here is its index everywhere.
    std::vector<Series> series;
    std::vector<ChartMark> marks;
    // Empty: the chart composes its own accessible label.
    std::string description;
    Style style;
    // Absent: data changes show at once.
    std::optional<Motion> transition;
    bool stacked = false;
    bool legend = true;

    // The builders of a chart value (the fields share their names): each replaces or
    // appends, checks nothing, and hands the chart back for chaining.
    Chart with_style(Style given) &&;
    Chart with_series(Series added) &&;

    // One entry per series: its name, its colour (else palette[i mod 8] of the theme) and
    // its visibility.
    static std::vector<LegendEntry> legend_entries(std::span<const Series> series, const Theme& theme);
    // The legend under the chart's box: nothing for no entries, else a centred, wrapping row
    // of keyed rows, each a swatch and the name. Answers (row, index) per entry.
    static std::vector<std::pair<WidgetId, std::uint64_t>> build_legend(Ui& ui, WidgetId box,
                                                                        std::span<const LegendEntry> entries);

    // Only clicks concern a chart: a double click on the plot resets the view (unless it
    // ended a drag), a click on a legend row toggles its series here and in the widget.
    ChartEvent handle_event(Ui& ui, const ChartIds& ids, const UiEvent& event);
};

}  // namespace vorla
