/*
 * Builds charts into a page and checks the widgets that come out, then feeds events back through
 * Chart::handle_event. A build makes a container with an optional legend and the plot, and returns
 * their ids in ChartIds, which handle_event needs to tell whose event it got. The app's Chart and
 * the plot widget hold separate series lists, so a legend click has to change both.
 * ChartWidgetProbe gives access to the widget's inner state, such as its view and its fitted
 * spans.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/tests/chart_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::ChartPage;
using testing::line_series;

// The first series has no colour of its own and takes one from the theme; the second brings red.
// with_series is called on a moved chart, so its result has to be assigned back.
Chart two_series(bool second_visible = true) {
    Chart chart;
    chart = std::move(chart).with_series(line_series("single", {1, 2, 3}, {10, 12, 11}));
    Series ao5 = line_series("ao5", {1, 2, 3}, {11, 11, 11});
    ao5.color = Rgba{1, 0, 0, 1};
    ao5.visible = second_visible;
    return std::move(chart).with_series(std::move(ao5));
}

const Style& given(ChartPage& page, WidgetId id) { return page.ui.node(id).build.given_style; }

// Reads through access_override without a check, so a caller must first make sure that it is set.
// A missing property gives "(none)", which matches no expected value.
std::string property(const Style& style, AccessProp id) {
    return access_property_text(*style.access_override, id).value_or("(none)");
}

UiEvent click(WidgetId widget, std::uint32_t count = 1) {
    UiEvent::Click c;
    c.widget = widget;
    c.count = count;
    return c;
}

// The box style asks for a row with gaps of 1 and 2, yet the container must come out as a column
// with gaps of 6: the chart's own arrangement overrides the given one.
TEST(ChartBuild, BoxLegendAndPlotStandInOrder) {
    ChartPage page;
    Chart chart = two_series(false);
    Style box;
    box.layout.gap = StyleSize{StyleLength::px(1), StyleLength::px(2)};
    box.layout.flex_direction = StyleLayout::Direction::row;
    chart = std::move(chart).with_style(box);
    const ChartIds ids = page.build(chart);

    const Style& container = given(page, ids.container);
    EXPECT_EQ(container.layout.flex_direction, StyleLayout::Direction::column);
    EXPECT_EQ(container.layout.gap, (StyleSize{StyleLength::px(6), StyleLength::px(6)}));

    const std::vector<WidgetId>& inside = page.ui.children(ids.container);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[1], ids.chart);
    const Style& legend = given(page, inside[0]);
    EXPECT_EQ(legend.layout.flex_direction, StyleLayout::Direction::row);
    EXPECT_EQ(legend.layout.flex_wrap, StyleLayout::Wrap::wrap);
    EXPECT_EQ(legend.layout.align_items, StyleLayout::Align::center);
    EXPECT_EQ(legend.layout.gap, (StyleSize{StyleLength::px(12), StyleLength::px(12)}));
    EXPECT_EQ(given(page, ids.chart).layout.flex_grow, 1.0f);
    // A flex item doesn't shrink below its content by default. The zero minimum lets the plot give
    // way when the box is low, while flex_grow lets it take the height that the legend leaves.
    EXPECT_EQ(given(page, ids.chart).layout.min_size.height, StyleLength::px(0));

    ASSERT_EQ(ids.legend_rows.size(), 2u);
    const Theme& theme = page.ui.theme();
    for (std::uint64_t i = 0; i < 2; ++i) {
        // A legend row carries the index of its series, which is how a click on it finds the
        // series to toggle.
        const auto [row_id, index] = ids.legend_rows[i];
        EXPECT_EQ(index, i);
        const Style& row = given(page, row_id);
        EXPECT_EQ(row.layout.padding, (StyleEdges{StyleLength::px(4), StyleLength::px(4), StyleLength::px(2),
                                                  StyleLength::px(2)}));
        EXPECT_EQ(row.layout.gap, (StyleSize{StyleLength::px(6), StyleLength::px(6)}));
        EXPECT_EQ(row.corner_radii, (CornerRadii{3, 3, 3, 3}));
        EXPECT_TRUE(row.clickable && row.focusable);
        ASSERT_TRUE(row.access_override);
        EXPECT_EQ(row.access_override->role, AccessRole::check_box);
        EXPECT_EQ(property(row, AccessProp::label), i == 0 ? "single" : "ao5");
        EXPECT_EQ(property(row, AccessProp::toggled), i == 0 ? "true" : "false");

        const std::vector<WidgetId>& parts = page.ui.children(row_id);
        ASSERT_EQ(parts.size(), 2u);
        const Style& swatch = given(page, parts[0]);
        const Rgba color = i == 0 ? theme.chart[0] : Rgba{1, 0, 0, 1};
        EXPECT_EQ(swatch.layout.size, (StyleSize{StyleLength::px(12), StyleLength::px(12)}));
        // The minimum equals the size, so a long series name can't squeeze the swatch.
        EXPECT_EQ(swatch.layout.min_size, swatch.layout.size);
        EXPECT_EQ(swatch.corner_radii, (CornerRadii{3, 3, 3, 3}));
        EXPECT_EQ(swatch.border_width, 2.0f);
        EXPECT_EQ(swatch.border_color, color);
        EXPECT_EQ(swatch.background, i == 0 ? color : Rgba{});  // hollow when hidden
        EXPECT_EQ(page.ui.text(parts[1]), i == 0 ? "single" : "ao5");
        EXPECT_EQ(given(page, parts[1]).text_color, i == 0 ? theme.palette.text : theme.palette.text_muted);
    }
}

TEST(ChartBuild, NoSeriesOrNoLegendBuildsNoLegend) {
    ChartPage page;
    const ChartIds empty = page.build(Chart{});
    EXPECT_TRUE(empty.legend_rows.empty());
    EXPECT_EQ(page.ui.children(empty.container), std::vector<WidgetId>{empty.chart});

    Chart chart = two_series();
    chart.legend = false;
    const ChartIds off = page.build(chart);
    EXPECT_TRUE(off.legend_rows.empty());
    EXPECT_EQ(page.ui.children(off.container), std::vector<WidgetId>{off.chart});
    // With the legend off, a single click on the plot is still left to the app.
    EXPECT_TRUE(std::holds_alternative<ChartEvent::NotMine>(chart.handle_event(page.ui, off, click(off.chart)).value));
}

// Building again under the same parent reuses the widgets at the same places, so focus and other
// state tied to an id survive. The row of the dropped series is removed, and its old id is no
// longer valid.
TEST(ChartBuild, RowsKeepTheirIdsWhenTheLastSeriesGoes) {
    ChartPage page;
    Chart chart = two_series();
    chart = std::move(chart).with_series(line_series("ao12", {1}, {1}));
    const ChartIds before = page.build(chart);
    chart.series.pop_back();
    const ChartIds after = page.build(chart);
    ASSERT_EQ(after.legend_rows.size(), 2u);
    EXPECT_EQ(after.legend_rows[0], before.legend_rows[0]);
    EXPECT_EQ(after.legend_rows[1], before.legend_rows[1]);
    EXPECT_EQ(after.chart, before.chart);
    EXPECT_FALSE(page.ui.contains(before.legend_rows[2].first));
}

// Nine series run past the end of the theme's chart colours, so index 8 starts again at the first.
// Colours go by index in the full list: hiding series 1 leaves series 2 with chart[2], and
// toggling a series doesn't recolour the others.
TEST(ChartBuild, TheWidgetCopiesTheChart) {
    ChartPage page;
    Chart chart;
    for (int i = 0; i < 9; ++i) chart = std::move(chart).with_series(line_series(std::to_string(i), {0}, {0}));
    chart.series[1].visible = false;
    const ChartIds ids = page.build(chart);
    ChartWidget& widget = page.widget(ids);
    const Theme& theme = page.ui.theme();

    EXPECT_EQ(widget.series_color(ChartWidgetProbe{widget}.series(), 0), theme.chart[0]);
    EXPECT_EQ(widget.series_color(ChartWidgetProbe{widget}.series(), 8), theme.chart[0]);
    EXPECT_EQ(widget.series_color(ChartWidgetProbe{widget}.series(), 2),
              theme.chart[2]);  // the hidden one keeps its place
    const std::vector<LegendEntry> entries = Chart::legend_entries(chart.series, theme);
    EXPECT_EQ(entries[8].color, theme.chart[0]);
    EXPECT_EQ(ChartWidgetProbe{widget}.series()[3].xs,
              chart.series[3].xs);  // the data is shared, not copied
    EXPECT_FLOAT_EQ(ChartWidgetProbe{widget}.label_size(), 12.75f);
    EXPECT_FALSE(ChartWidgetProbe{widget}.has_right_axis());
    EXPECT_EQ(ChartWidgetProbe{widget}.right_axis().title, "");
    EXPECT_FALSE(ChartWidgetProbe{widget}.right_axis().range);

    // The right axis exists because a series is assigned to it; no separate switch is set.
    chart.series[4].side = AxisSide::Right;
    EXPECT_TRUE(ChartWidgetProbe{page.widget(page.build(chart))}.has_right_axis());
}

// A removed widget's id is a caller's mistake, so the build stops the program instead of returning
// an error.
TEST(ChartBuild, AStaleParentStops) {
    ChartPage page;
    const WidgetId gone = page.ui.panel(page.root, {});
    page.ui.remove(gone);
    EXPECT_DEATH(page.ui.chart(Chart{}, gone), "is not a widget of this Ui");
}

TEST(ChartEvents, ADoubleClickResetsTheViewUnlessItEndedADrag) {
    ChartPage page;
    Chart chart = two_series();
    const ChartIds ids = page.build(chart);
    ChartWidget& widget = page.widget(ids);
    const ChartSpans zoomed{{0, 1}, {0, 1}, {0, 1}};

    ChartWidgetProbe{widget}.view() = zoomed;
    // The moved flag says that the pointer was dragged, so the double click belongs to that drag
    // and must keep the view.
    ChartWidgetProbe{widget}.moved() = true;
    EXPECT_EQ(chart.handle_event(page.ui, ids, click(ids.chart, 2)), ChartEvent{ChartEvent::NotMine{}});
    EXPECT_EQ(ChartWidgetProbe{widget}.view(), zoomed);

    ChartWidgetProbe{widget}.moved() = false;
    // The flags are cleared first, so needs_layout can be set below only by the reset itself,
    // which drops the view and needs a new layout to show the fitted spans.
    page.ui.frame_flags() = FrameFlags{false, false, false, false};
    EXPECT_EQ(chart.handle_event(page.ui, ids, click(ids.chart, 2)), ChartEvent{ChartEvent::ViewReset{}});
    EXPECT_FALSE(ChartWidgetProbe{widget}.view());
    EXPECT_TRUE(page.ui.frame_flags().needs_layout);
    EXPECT_EQ(chart.handle_event(page.ui, ids, click(ids.chart, 1)), ChartEvent{ChartEvent::NotMine{}});
}

// Here the clicks and the drag come from raw pointer events, so the press and release handling of
// the widget is included. A pan that ended earlier must not keep the later double click from
// resetting the view.
TEST(ChartEvents, ADoubleClickThroughThePointerResetsAPannedView) {
    ChartPage page;
    Chart chart = two_series();
    chart.style.layout.size.height = StyleLength::px(400);
    const ChartIds ids = page.build(chart);
    // The plot has no rectangle before a layout, and the pointer positions are taken from it.
    ASSERT_TRUE(page.ui.layout(800, 600).has_value());
    const Rect rect = page.ui.rect(ids.chart).value();
    const float x = rect.x + rect.width / 2;
    const float y = rect.y + rect.height / 2;
    const auto press_at = [&](float px, float py) {
        page.ui.handle_event(InputEvent::PointerMoved{px, py});
        page.ui.handle_event(InputEvent::PointerButton{true, 0});
    };
    const auto release = [&] { page.ui.handle_event(InputEvent::PointerButton{false, 0}); };

    press_at(x, y);
    page.ui.handle_event(InputEvent::PointerMoved{x + 120, y});
    release();
    ASSERT_TRUE(ChartWidgetProbe{page.widget(ids)}.view().has_value());
    // Takes out the events of the pan, so the loop below sees just those of the double click.
    page.ui.poll_wakeup();

    // Two presses at one spot make the double click; the pointer stays where the pan let go, so
    // neither press turns into a drag.
    for (int i = 0; i < 2; ++i) {
        press_at(x + 120, y);
        release();
    }
    bool reset = false;
    // Once the reset has been reported, the remaining events are skipped, because || doesn't
    // evaluate its right side any more.
    for (const UiEvent& event : page.ui.poll_wakeup())
        reset = reset || chart.handle_event(page.ui, ids, event) == ChartEvent{ChartEvent::ViewReset{}};
    EXPECT_TRUE(reset);
    EXPECT_FALSE(ChartWidgetProbe{page.widget(ids)}.view().has_value());
}

TEST(ChartEvents, ALegendClickTogglesTheAppsAndTheWidgetsSeries) {
    ChartPage page;
    Chart chart = two_series();
    const ChartIds ids = page.build(chart);
    ChartWidget& widget = page.widget(ids);
    page.lay_out(widget, Rect{0, 0, 400, 300});
    // Both must be filled by the layout first, or finding them empty after the click would prove
    // nothing.
    ASSERT_TRUE(ChartWidgetProbe{widget}.auto_spans() && ChartWidgetProbe{widget}.reduction_key());

    EXPECT_EQ(chart.handle_event(page.ui, ids, click(ids.legend_rows[1].first)),
              (ChartEvent{ChartEvent::SeriesToggled{false, 1}}));
    EXPECT_FALSE(chart.series[1].visible);
    EXPECT_FALSE(ChartWidgetProbe{widget}.series()[1].visible);
    // Hiding a series changes what the axes should fit and which points are drawn, so the fitted
    // spans and the reduction key are dropped and have to be worked out again.
    EXPECT_FALSE(ChartWidgetProbe{widget}.auto_spans());
    EXPECT_FALSE(ChartWidgetProbe{widget}.reduction_key());

    // The app dropped the series since the build: the widget still has it, the app not.
    chart.series.pop_back();
    // The index is checked against the app's list before anything changes. Otherwise the widget's
    // series would flip back to visible, and the two lists would disagree.
    EXPECT_EQ(chart.handle_event(page.ui, ids, click(ids.legend_rows[1].first)), ChartEvent{ChartEvent::NotMine{}});
    EXPECT_FALSE(ChartWidgetProbe{widget}.series()[1].visible);

    // A press on a legend row is not yet a click, so the series must not toggle here, or press and
    // click together would toggle it twice.
    UiEvent::PointerPressed press;
    press.widget = ids.legend_rows[0].first;
    EXPECT_EQ(chart.handle_event(page.ui, ids, press), ChartEvent{ChartEvent::NotMine{}});
    EXPECT_TRUE(chart.series[0].visible);
}

// The app has three series but the widget was built with two, and a hand-made legend row points to
// index 2. The app's series is hidden and reported, while the widget, which has no such index, is
// left as it is until the next build.
TEST(ChartEvents, AWidgetWithFewerSeriesOnlyFlipsTheApps) {
    ChartPage page;
    Chart chart = two_series();
    const ChartIds ids = page.build(chart);
    chart = std::move(chart).with_series(line_series("late", {1}, {1}));
    ChartIds later = ids;
    later.legend_rows.emplace_back(page.root, 2);
    EXPECT_EQ(chart.handle_event(page.ui, later, click(page.root)),
              (ChartEvent{ChartEvent::SeriesToggled{false, 2}}));
    EXPECT_EQ(ChartWidgetProbe{page.widget(ids)}.series().size(), 2u);
}

}  // namespace
}  // namespace vorla
