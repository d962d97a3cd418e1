/*
 * Checks how a chart widget turns its rectangle into a plot area, tick labels, titles and reduced
 * series. A test builds a chart through ChartPage, lays the widget out and reads the stored
 * results through ChartWidgetProbe. Expected tick texts come from Axis::ticks itself, so the tests
 * pin the number of ticks requested and not how a number is written. Repeated layouts of one
 * widget share its cached reduction, so the order of steps matters where reductions are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorla-ui/locale.hpp"
#include "vorla-ui/tests/chart_fixture.hpp"

namespace vorla {
namespace {

using testing::ChartPage;
using testing::line_series;

// Short y labels ("0", "5", "10") on a span fixed to 0..10.
Chart small_chart() {
    Chart chart;
    chart.y_axis = Axis{}.with_range(0, 10);
    chart.x_axis = Axis{}.with_range(0, 100);
    chart.legend = false;
    return std::move(chart).with_series(line_series("a", {0, 50, 100}, {1, 5, 9}));
}

float widest(const std::vector<TickLabel>& ticks) {
    float w = 0;
    for (const TickLabel& t : ticks) w = std::max(w, t.label.width);
    return w;
}

std::vector<std::string> texts(const std::vector<TickLabel>& ticks) {
    std::vector<std::string> out;
    for (const TickLabel& t : ticks) out.push_back(t.label.text);
    return out;
}

// Asks the axis directly for the ticks of a span and a target count. The default Locale has to
// match the widget's, or the texts would differ for equal values.
std::vector<std::string> tick_texts(const Axis& axis, PlotSpan span, std::size_t count) {
    std::vector<std::string> out;
    for (const Tick& t : Axis::ticks(axis.scale, span.lo, span.hi, count, Locale{})) out.push_back(t.label);
    return out;
}

TEST(ChartLayout, MarginsFollowTheLabelsAndTheTitles) {
    struct Case {
        const char* name;
        float height;
        std::string y_title;
        std::string x_title;
        float top;
        float bottom;
    };
    const std::vector<Case> cases = {
        {"plain", 300, "", "", 8, 23},
        {"left title", 300, "seconds", "", 29, 23},
        {"x title", 300, "", "solve", 8, 44},
        {"too low", 20, "", "", 8, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartPage page;
        Chart chart = small_chart();
        chart.y_axis.title = c.y_title;
        chart.x_axis.title = c.x_title;
        ChartWidget& widget = page.widget(page.build(chart));
        page.lay_out(widget, Rect{10, 20, 400, c.height});

        const float left = 10 + widest(ChartWidgetProbe{widget}.y_ticks());
        EXPECT_LE(widest(ChartWidgetProbe{widget}.y_ticks()), 20.0f);
        const float h = c.height - c.top - c.bottom;
        EXPECT_EQ(ChartWidgetProbe{widget}.plot_rect(),
                  (Rect{10 + left, 20 + c.top, 400 - left - 16, std::max(h, 1.0f)}));
        // One tick for each 40 px, but at least two: the plain case has h = 300 - 8 - 23 = 269 and
        // asks for 6. In the low case h is -11, which is raised to 0 first because converting a
        // negative float to an unsigned type is undefined.
        const std::size_t ny = std::max<std::size_t>(std::size_t(std::max(h, 0.0f) / 40), 2);
        EXPECT_EQ(texts(ChartWidgetProbe{widget}.y_ticks()), tick_texts(chart.y_axis, {0, 10}, ny));
        const std::size_t nx = std::max<std::size_t>(std::size_t((400 - left - 16) / 90), 2);
        EXPECT_EQ(texts(ChartWidgetProbe{widget}.x_ticks()),
                  tick_texts(chart.x_axis, {0, 100}, nx));
        EXPECT_EQ(ChartWidgetProbe{widget}.bounds(), (Rect{10, 20, 400, c.height}));
        EXPECT_EQ(ChartWidgetProbe{widget}.y_title_text().has_value(), !c.y_title.empty());
        EXPECT_EQ(ChartWidgetProbe{widget}.x_title_text().has_value(), !c.x_title.empty());
        if (ChartWidgetProbe{widget}.x_title_text()) {
            EXPECT_TRUE(ChartWidgetProbe{widget}.x_title_text()->bold);
        }
    }
}

TEST(ChartLayout, AtScaleTwoMarginsAndLabelsDouble) {
    ChartPage page(2.0f);
    const Chart chart = small_chart();
    ChartWidget& widget = page.widget(page.build(chart));
    page.lay_out(widget, Rect{0, 0, 800, 600});

    // Refers into the widget's own tick list, which another layout of this widget would replace.
    // The scale 1 chart further down has its own page, so the reference still holds at the last
    // check.
    const TickLabel& first = ChartWidgetProbe{widget}.y_ticks().at(0);
    EXPECT_FLOAT_EQ(first.label.size, 25.5f);
    EXPECT_FLOAT_EQ(first.label.line_height, 34.0f);
    EXPECT_FALSE(first.label.bold);
    const float left = 20 + widest(ChartWidgetProbe{widget}.y_ticks());
    // The gaps and the text double: 8 becomes 16 and 6 + 17 becomes 12 + 34, which leaves 538 px.
    // The tick spacing doubles too, so 538 / 80 asks for 6 ticks, as 269 / 40 does at half the
    // size.
    const float h = 600 - 16 - (12 + 34);
    EXPECT_EQ(ChartWidgetProbe{widget}.plot_rect(), (Rect{left, 16, 800 - left - 32, h}));
    EXPECT_EQ(texts(ChartWidgetProbe{widget}.y_ticks()),
              tick_texts(chart.y_axis, {0, 10}, std::size_t(h / 80)));
    EXPECT_EQ(texts(ChartWidgetProbe{widget}.x_ticks()),
              tick_texts(chart.x_axis, {0, 100}, std::size_t((800 - left - 32) / 180)));

    // The same label at scale 1 is half as wide.
    ChartPage single;
    ChartWidget& small = single.widget(single.build(chart));
    single.lay_out(small, Rect{0, 0, 400, 300});
    EXPECT_NEAR(first.label.width, 2 * ChartWidgetProbe{small}.y_ticks().at(0).label.width, 1.0f);
}

TEST(ChartLayout, ARightAxisGetsTicksAndItsOwnMargin) {
    ChartPage page;
    Chart chart = small_chart();
    // Labels up to a million are wide enough to push the right margin past the 16 px of a chart
    // without a right axis, so the check can tell the two margins apart.
    chart.right_axis = Axis{}.with_range(0, 1000000);
    chart.right_axis->title = "count";
    ChartWidget& widget = page.widget(page.build(chart));
    page.lay_out(widget, Rect{0, 0, 400, 300});
    ASSERT_FALSE(ChartWidgetProbe{widget}.right_ticks().empty());
    const float right = 10 + widest(ChartWidgetProbe{widget}.right_ticks());
    EXPECT_GT(right, 16.0f);
    EXPECT_FLOAT_EQ(
        ChartWidgetProbe{widget}.plot_rect().x + ChartWidgetProbe{widget}.plot_rect().width,
        400 - right);
    ASSERT_TRUE(ChartWidgetProbe{widget}.right_title_text());
    EXPECT_FLOAT_EQ(ChartWidgetProbe{widget}.plot_rect().y,
                    8 + 4 + ChartWidgetProbe{widget}.right_title_text()->line_height);
}

TEST(ChartLayout, ReductionRunsOnlyForNewSpansOrSizes) {
    ChartPage page;
    Chart chart = small_chart();
    chart.x_axis = Axis{};
    chart = std::move(chart).with_series(line_series("b", {0, 1, 2}, {3, 2, 1}, SeriesKind::Points));
    ChartWidget& widget = page.widget(page.build(chart));
    page.lay_out(widget, Rect{0, 0, 400, 300});
    EXPECT_EQ(ChartWidgetProbe{widget}.reductions(), 1u);
    ASSERT_EQ(ChartWidgetProbe{widget}.reduced_series().size(), 2u);
    EXPECT_EQ(ChartWidgetProbe{widget}.reduced_series()[0].size(), 3u);

    for (int i = 0; i < 3; ++i) page.lay_out(widget, Rect{0, 0, 400, 300});
    // The pointer changes neither a span nor the plot's size, so it must not cause a reduction.
    ChartWidgetProbe{widget}.hover_point() = Point{50, 50};
    page.lay_out(widget, Rect{0, 0, 400, 300});
    EXPECT_EQ(ChartWidgetProbe{widget}.reductions(), 1u);

    // A new width costs one reduction, and the second layout at that width reuses it. The key
    // holds the width in whole pixels, with the fraction cut off.
    page.lay_out(widget, Rect{0, 0, 500, 300});
    page.lay_out(widget, Rect{0, 0, 500, 300});
    EXPECT_EQ(ChartWidgetProbe{widget}.reductions(), 2u);
    EXPECT_EQ(ChartWidgetProbe{widget}.reduction_key()->width,
              std::uint32_t(ChartWidgetProbe{widget}.plot_rect().width));

    ChartWidgetProbe{widget}.view() = ChartSpans{{0, 1}, {0, 10}, {0, 1}};
    page.lay_out(widget, Rect{0, 0, 500, 300});
    page.lay_out(widget, Rect{0, 0, 500, 300});
    EXPECT_EQ(ChartWidgetProbe{widget}.reductions(), 3u);

    // The flag is set directly, so the key is cleared by hand to make the next layout reduce
    // again. The hidden series keeps an empty entry, so the indices of the reduced list still
    // match the series.
    ChartWidgetProbe{widget}.series()[1].visible = false;
    ChartWidgetProbe{widget}.reduction_key().reset();
    page.lay_out(widget, Rect{0, 0, 500, 300});
    EXPECT_EQ(ChartWidgetProbe{widget}.reductions(), 4u);
    EXPECT_TRUE(ChartWidgetProbe{widget}.reduced_series()[1].empty());
}

TEST(ChartLayout, SpansAreFittedOnceAndViewsWin) {
    ChartPage page;
    Chart chart;
    chart = std::move(chart).with_series(line_series("a", {0, 10}, {0, 100}));
    ChartWidget& widget = page.widget(page.build(chart));
    page.lay_out(widget, Rect{0, 0, 400, 300});
    ASSERT_TRUE(ChartWidgetProbe{widget}.auto_spans());
    EXPECT_EQ(*ChartWidgetProbe{widget}.auto_spans(), widget.data_spans());
    EXPECT_EQ(widget.current_spans(), *ChartWidgetProbe{widget}.auto_spans());
    ChartWidgetProbe{widget}.view() = ChartSpans{{2, 3}, {0, 1}, {0, 1}};
    page.lay_out(widget, Rect{0, 0, 400, 300});
    // The view reaches both the reduction and the ticks: the first x tick is at 2, the low end of
    // 2..3, and not at the 0 where the data starts.
    EXPECT_EQ(ChartWidgetProbe{widget}.reduction_key()->spans, *ChartWidgetProbe{widget}.view());
    EXPECT_EQ(ChartWidgetProbe{widget}.x_ticks().front().value, 2.0);
}

TEST(ChartLabels, MarksKeepTheirPlacesAndHoverLinesTheirColours) {
    ChartPage page;
    Chart chart = small_chart();
    chart.marks = {ChartMark{ChartMark::horizontal_line, 5, 0, "pb", std::nullopt, AxisSide::Left},
                   ChartMark{ChartMark::vertical_line, 5, 0, "", std::nullopt, AxisSide::Left},
                   ChartMark{ChartMark::point, 5, 5, "x", std::nullopt, AxisSide::Left}};
    ChartWidget& widget = page.widget(page.build(chart));
    ChartWidgetProbe{widget}.hover_items() = {HoverItem{std::nullopt, "12"},
                                              HoverItem{Rgba{1, 0, 0, 1}, "a: 5"}};
    page.lay_out(widget, Rect{0, 0, 400, 300});

    // There is one slot per mark, labelled or not, because labels are found by the mark's index.
    // The vertical line leaves its slot empty instead of letting "x" move into it.
    ASSERT_EQ(ChartWidgetProbe{widget}.mark_labels().size(), 3u);
    EXPECT_EQ(ChartWidgetProbe{widget}.mark_labels()[0]->text, "pb");
    EXPECT_FALSE(ChartWidgetProbe{widget}.mark_labels()[1]);
    EXPECT_EQ(ChartWidgetProbe{widget}.mark_labels()[2]->text, "x");
    ASSERT_EQ(ChartWidgetProbe{widget}.hover_labels().size(), 2u);
    EXPECT_FALSE(ChartWidgetProbe{widget}.hover_labels()[0].color);
    EXPECT_EQ(ChartWidgetProbe{widget}.hover_labels()[1].color, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(ChartWidgetProbe{widget}.hover_labels()[1].label.text, "a: 5");
    EXPECT_GT(ChartWidgetProbe{widget}.hover_labels()[1].label.width,
              ChartWidgetProbe{widget}.hover_labels()[0].label.width);
    EXPECT_FALSE(ChartWidgetProbe{widget}.hover_labels()[1].label.buffer.glyphs.empty());

    // lay_out holds the font lock just for its own run, so single lines need it again. 12.75 × 4/3
    // is 17, half the line height of 34 at scale 2.
    const FontSystemGuard guard = page.ui.lock_fonts();
    const LineContext context{guard.content(), 1.0f, 4.0f / 3.0f};
    const LaidLine empty = layout_line(context, "", 12.75f, FamilyId::sans_serif(), 400);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_TRUE(empty.buffer.glyphs.empty());
    const LaidLine bold = layout_line(context, "seconds", 12.75f, FamilyId::sans_serif(), 700);
    const LaidLine plain = layout_line(context, "seconds", 12.75f, FamilyId::sans_serif(), 400);
    EXPECT_GT(bold.width, plain.width);
}

// The layout pass of the Ui itself lays the chart out in the widget's rectangle.
TEST(ChartLayout, TheUiLaysTheChartOutInItsPlace) {
    ChartPage page;
    Chart chart = small_chart();
    chart.legend = true;
    chart.style.layout.size = StyleSize{StyleLength::percent(100), StyleLength::percent(100)};
    const ChartIds ids = page.build(chart);
    // This test never calls lay_out, so filled bounds and ticks show that the Ui's own pass
    // reached the widget.
    ASSERT_TRUE(page.ui.layout(800, 600));
    ChartWidget& widget = page.widget(ids);
    EXPECT_EQ(ChartWidgetProbe{widget}.bounds(), *page.ui.rect(ids.chart));
    EXPECT_GT(ChartWidgetProbe{widget}.bounds().y, 0.0f);  // below the legend
    EXPECT_GT(ChartWidgetProbe{widget}.bounds().height, 500.0f);
    EXPECT_FALSE(ChartWidgetProbe{widget}.x_ticks().empty());
}

}  // namespace
}  // namespace vorla
