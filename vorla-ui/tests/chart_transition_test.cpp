/*
 * Checks what a chart widget keeps when its page is rebuilt, and how it animates from one set of
 * series to the next. A layout notices that the content differs from what was shown and, if a
 * motion is set, stores a from and a to state and gives transition_value a new target. Painting
 * moves that value with the frame time, and Series::blend and spans_at turn progress into points
 * and axis spans. Many tests write fields straight into the widget, so a layout must follow before
 * a change takes effect.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/tests/chart_fixture.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::ChartPage;
using testing::line_series;

const Rect area{0, 0, 600, 300};

Chart two_lines() {
    Chart chart;
    chart.legend = false;
    return std::move(chart)
        .with_series(line_series("a", {0, 1, 2}, {1, 2, 3}))
        .with_series(line_series("b", {0, 1, 2}, {3, 2, 1}));
}

TEST(ChartCarryOver, KeepsTheRunningStateAndTheCachesOnlyForTheSameLists) {
    struct Case {
        const char* name;
        void (*change)(Chart&);
        bool caches_kept;
    };
    // The caches depend on which lists a series points to, not on the numbers in them: an equal
    // but new list drops them, while a new name or colour leaves them valid.
    const std::vector<Case> cases = {
        {"the same chart", [](Chart&) {}, true},
        {"renamed", [](Chart& c) { c.series[0].name = "renamed"; }, true},
        {"recoloured", [](Chart& c) { c.series[1].color = Rgba{1, 0, 0, 1}; }, true},
        {"equal values in new lists",
         [](Chart& c) { c.series[0] = line_series("a", {0, 1, 2}, {1, 2, 3}); }, false},
        {"hidden", [](Chart& c) { c.series[1].visible = false; }, false},
        {"another title", [](Chart& c) { c.y_axis.title = "seconds"; }, false},
        {"bounds", [](Chart& c) { c.x_axis.bounds = PlotSpan{0, 5}; }, false},
        {"stacked", [](Chart& c) { c.stacked = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartPage page;
        Chart chart = two_lines();
        chart.transition = Motion::timed(100ms, Easing::linear);
        const ChartIds ids = page.build(chart);
        ChartWidget& first = page.widget(ids);
        page.lay_out(first, area);
        ChartWidgetProbe{first}.view() = ChartSpans{{1, 2}, {3, 4}, {5, 6}};
        ChartWidgetProbe{first}.hover_point() = Point{5, 6};
        ChartWidgetProbe{first}.drag().value = ChartDrag::ZoomBox{{1, 1}, {2, 2}};
        ChartWidgetProbe{first}.moved() = true;
        ChartWidgetProbe{first}.transition_value() = 0.25f;
        ChartWidgetProbe{first}.transition_target() = 1.0f;
        // This layout fills the rows for the hover point set above. The copies below are taken by
        // value before the rebuild, to be compared after it.
        page.lay_out(first, area);
        const std::uint64_t reductions = ChartWidgetProbe{first}.reductions();
        const std::vector<HoverItem> items = ChartWidgetProbe{first}.hover_items();
        ASSERT_FALSE(items.empty());
        const std::optional<ChartSpans> spans = ChartWidgetProbe{first}.auto_spans();

        c.change(chart);
        page.build(chart);
        ChartWidget& again = page.widget(ids);
        EXPECT_EQ(ChartWidgetProbe{again}.view(), (ChartSpans{{1, 2}, {3, 4}, {5, 6}}));
        EXPECT_EQ(ChartWidgetProbe{again}.hover_point(), (Point{5, 6}));
        EXPECT_EQ(ChartWidgetProbe{again}.hover_items(), items);
        EXPECT_TRUE(
            std::holds_alternative<ChartDrag::ZoomBox>(ChartWidgetProbe{again}.drag().value));
        EXPECT_TRUE(ChartWidgetProbe{again}.moved());
        EXPECT_EQ(ChartWidgetProbe{again}.transition_value(), 0.25f);
        EXPECT_EQ(ChartWidgetProbe{again}.transition_target(), 1.0f);
        EXPECT_TRUE(ChartWidgetProbe{again}.transition().has_value());
        // Running state is carried over, but the series' own data comes from the new chart.
        EXPECT_EQ(ChartWidgetProbe{again}.series()[0].name, chart.series[0].name);
        EXPECT_EQ(ChartWidgetProbe{again}.auto_spans().has_value(), c.caches_kept);
        EXPECT_EQ(ChartWidgetProbe{again}.reduction_key().has_value(), c.caches_kept);
        if (c.caches_kept) {
            EXPECT_EQ(ChartWidgetProbe{again}.auto_spans(), spans);
        }
        page.lay_out(again, area);
        // The count itself survives the rebuild. Kept caches let this layout reuse the reduction;
        // dropped ones cost exactly one more.
        EXPECT_EQ(ChartWidgetProbe{again}.reductions(), reductions + (c.caches_kept ? 0u : 1u));
    }
}

TEST(ChartCarryOver, UnchangedLabelsAreNotShapedAgain) {
    ChartPage page;
    Chart chart = two_lines();
    chart.y_axis.title = "seconds";
    const ChartIds ids = page.build(chart);
    ChartWidget& widget = page.widget(ids);
    page.lay_out(widget, area);
    const std::vector<std::string> ticks = [&] {
        std::vector<std::string> texts;
        for (const TickLabel& t : ChartWidgetProbe{widget}.x_ticks())
            texts.push_back(t.label.text);
        return texts;
    }();
    const float title_width = ChartWidgetProbe{widget}.y_title_text()->width;
    ASSERT_GT(title_width, 0.0f);

    page.build(chart);
    ChartWidget& again = page.widget(ids);
    EXPECT_TRUE(ChartWidgetProbe{again}.x_ticks().empty());
    page.lay_out(again, area);
    ASSERT_EQ(ChartWidgetProbe{again}.x_ticks().size(), ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ChartWidgetProbe{again}.x_ticks()[i].label.text, ticks[i]);
    EXPECT_EQ(ChartWidgetProbe{again}.y_title_text()->width, title_width);
    EXPECT_FALSE(ChartWidgetProbe{again}.y_title_text()->buffer.glyphs.empty());

    // A label at another size is shaped afresh.
    ChartWidgetProbe{again}.label_size() *= 2.0f;
    page.lay_out(again, area);
    // 1.5 lies between a stale width (factor 1) and a doubled one (factor 2), so the glyphs need
    // not scale exactly.
    EXPECT_GT(ChartWidgetProbe{again}.y_title_text()->width, title_width * 1.5f);
}

// A widget laid out by hand with a linear motion, so that tests move transition_value.
struct Moving {
    // page and theme must stay above widget: members are initialised in declaration order, and
    // widget's initialiser uses both.
    ChartPage page;
    Theme theme = Theme::default_theme();
    ChartWidget widget{two_lines(), page.ui, theme};

    Moving() {
        ChartWidgetProbe{widget}.transition_motion() = Motion::timed(100ms, Easing::linear);
        page.lay_out(widget, area);
    }
    void change(std::vector<double> ys) {
        ChartWidgetProbe{widget}.series()[0] = line_series("a", {0, 1, 2}, std::move(ys));
        // Writing to series() bypasses the page build, so the cached spans are dropped by hand;
        // otherwise the layout could go on using those of the old series.
        ChartWidgetProbe{widget}.auto_spans().reset();
        page.lay_out(widget, area);
    }
};

TEST(ChartTransition, WithoutAMotionNothingIsKept) {
    ChartPage page;
    ChartWidget widget{two_lines(), page.ui, Theme::default_theme()};
    page.lay_out(widget, area);
    // Changes the content as Moving::change does, but with no motion set no from state is stored
    // and the target stays at 0.
    ChartWidgetProbe{widget}.series()[0] = line_series("a", {0, 1}, {5, 6});
    ChartWidgetProbe{widget}.auto_spans().reset();
    page.lay_out(widget, area);
    EXPECT_FALSE(ChartWidgetProbe{widget}.transition().has_value());
    EXPECT_EQ(ChartWidgetProbe{widget}.transition_target(), 0.0f);
}

TEST(ChartTransition, TheValueSwingsBetweenZeroAndOne) {
    Moving m;
    ChartWidget& w = m.widget;
    ASSERT_TRUE(ChartWidgetProbe{w}.transition().has_value());
    EXPECT_EQ(ChartWidgetProbe{w}.transition()->from.size(), 2u);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 0.0f);
    EXPECT_EQ(ChartWidgetProbe{w}.transition()->to[1].color, ChartWidgetProbe{w}.palette()[1]);

    // A layout with nothing new starts nothing.
    m.page.lay_out(w, area);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 0.0f);

    // From rest at 0 the new target is 1, and from rest at 1 it is 0, so the value needs no reset
    // between changes.
    m.change({4, 5, 6});
    EXPECT_EQ(ChartWidgetProbe{w}.transition_start(), 0.0f);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 1.0f);
    EXPECT_EQ((*ChartWidgetProbe{w}.transition()->from[0].ys)[0], 1.0);
    EXPECT_EQ((*ChartWidgetProbe{w}.transition()->to[0].ys)[0], 4.0);

    // Stands for a finished animation: the next change must start from the 4 now on screen, not
    // from the first 1.
    ChartWidgetProbe{w}.transition_value() = 1.0f;
    m.change({7, 8, 9});
    EXPECT_EQ(ChartWidgetProbe{w}.transition_start(), 1.0f);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 0.0f);
    EXPECT_EQ((*ChartWidgetProbe{w}.transition()->from[0].ys)[0], 4.0);

    // A new colour alone is a change of what is shown.
    ChartWidgetProbe{w}.transition_value() = 0.0f;
    ChartWidgetProbe{w}.series()[1].color = Rgba{1, 0, 0, 1};
    m.page.lay_out(w, area);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 1.0f);
}

TEST(ChartTransition, AnInterruptionStartsFromWhatIsOnScreen) {
    Moving m;
    ChartWidget& w = m.widget;
    m.change({11, 12, 13});
    ChartWidgetProbe{w}.transition_value() = 0.4f;
    const ChartSpans on_screen =
        ChartWidgetProbe{w}.transition()->spans_at(w, w.transition_progress());
    m.change({0, 0, 0});
    EXPECT_EQ(ChartWidgetProbe{w}.transition_start(), 0.4f);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 2.0f);
    EXPECT_EQ(ChartWidgetProbe{w}.transition()->from_spans, on_screen);
    // The first series was 0.4 of the way from 1 to 11, so the new animation starts at 1 + 10 *
    // 0.4 = 5. The tolerance covers 0.4f not being exactly 0.4.
    EXPECT_NEAR((*ChartWidgetProbe{w}.transition()->from[0].ys)[0], 1 + 10 * 0.4, 1e-6);

    // Far from 0 the target turns back instead of running on.
    ChartWidgetProbe{w}.transition_target() = 1024.0f;
    ChartWidgetProbe{w}.transition_start() = 1000.0f;
    ChartWidgetProbe{w}.transition_value() = 1010.0f;
    m.change({5, 5, 5});
    EXPECT_EQ(ChartWidgetProbe{w}.transition_target(), 1009.0f);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_start(), 1010.0f);
}

TEST(ChartTransition, SeriesBlendPointByPoint) {
    testing::HandPlacedPlot p;
    ChartWidget& w = p.widget;
    const ChartSpans to{{0, 10}, {0, 10}, {0, 1}};
    auto ys_of = [](const Series& s) { return *s.ys; };
    auto xs_of = [](const Series& s) { return *s.xs; };
    const Series five = line_series("five", {0, 1, 2, 3, 4}, {0, 0, 0, 0, 0});
    const Series three = line_series("three", {0, 1, 2}, {10, 10, 10});

    // Surplus old points gather on the new last point.
    Series b = Series::blend(w, &five, &three, to, 1.0);
    // The result still has five points at progress 1, with x 3 and 4 pulled to 2, so surplus
    // points are not cut off while the blend runs.
    EXPECT_EQ(xs_of(b), (std::vector<double>{0, 1, 2, 2, 2}));
    EXPECT_EQ(b.name, "three");
    // New points come out of the old last point.
    b = Series::blend(w, &three, &five, to, 0.0);
    EXPECT_EQ(xs_of(b), (std::vector<double>{0, 1, 2, 2, 2}));
    EXPECT_EQ(ys_of(b), (std::vector<double>{10, 10, 10, 10, 10}));

    // Bars sink and grow at their own x.
    Series bars5 = five;
    bars5.kind = SeriesKind::Bars;
    Series bars3 = three;
    bars3.kind = SeriesKind::Bars;
    b = Series::blend(w, &bars3, &bars5, to, 0.5);
    EXPECT_EQ(xs_of(b), (std::vector<double>{0, 1, 2, 3, 4}));
    // Paired bars go from 10 to 0 and stand at 5. Bars 3 and 4 have no partner and start from
    // height 0 in place; blended like line points they would be at x 2.5 and 3 with height 5.
    EXPECT_EQ(ys_of(b), (std::vector<double>{5, 5, 5, 0, 0}));

    // A vanishing series sinks to 0, on a log axis to the low end of the new span.
    b = Series::blend(w, &three, nullptr, to, 0.5);
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(ys_of(b), (std::vector<double>{5, 5, 5}));
    ChartWidgetProbe{w}.y_axis().scale = AxisScale::Log;
    b = Series::blend(w, &three, nullptr, ChartSpans{{0, 10}, {0.1, 100}, {0, 1}}, 0.5);
    // Half way from 10 to 0.1 in decades is 1, where a linear blend would give 5.05. The low end
    // replaces 0, which a log axis cannot show.
    EXPECT_NEAR(ys_of(b)[0], 1.0, 1e-12);
    ChartWidgetProbe{w}.y_axis().scale = AxisScale::Linear;

    // Overshoot past 1 carries the points beyond their targets.
    b = Series::blend(w, &three, &three, to, 1.2);
    // Compared exactly: equal ends must give back their own value without rounding. Below, 0 to 10
    // at 1.2 gives 12.
    EXPECT_EQ(ys_of(b)[0], 10.0);
    const Series zero = line_series("zero", {0, 1, 2}, {0, 0, 0});
    EXPECT_NEAR(ys_of(Series::blend(w, &zero, &three, to, 1.2))[0], 12.0, 1e-12);

    // Non-finite ends make points that painting skips.
    const Series gap = line_series("gap", {0, 1, 2}, {std::numeric_limits<double>::infinity(), 1, 1});
    // Plain arithmetic half way from 0 to infinity would give infinity, so blend has to produce
    // the NaN deliberately.
    EXPECT_TRUE(std::isnan(ys_of(Series::blend(w, &zero, &gap, to, 0.5))[0]));

    // Boxes and a change of kind or side show the new series at once.
    Series boxes = three;
    boxes.kind = SeriesKind::Boxes;
    EXPECT_EQ(ys_of(Series::blend(w, &three, &boxes, to, 0.5)), ys_of(three));
    EXPECT_FALSE(Series::blend(w, &boxes, nullptr, to, 0.5).visible);
    Series points = five;
    points.kind = SeriesKind::Points;
    // A blend would give 5 for the first points; zeros show that the new series is used as it is.
    EXPECT_EQ(ys_of(Series::blend(w, &three, &points, to, 0.5)), ys_of(five));
    Series right = five;
    right.side = AxisSide::Right;
    EXPECT_EQ(Series::blend(w, &three, &right, to, 0.5).side, AxisSide::Right);

    EXPECT_FALSE(Series::blend(w, nullptr, nullptr, to, 0.5).visible);
}

TEST(ChartTransition, LogSpansBlendInDecades) {
    testing::HandPlacedPlot p;
    p.probe.x_axis().scale = AxisScale::Log;
    const ChartTransition running{{}, {}, ChartSpans{{1, 1000}, {0, 10}, {0, 1}},
                                  ChartSpans{{10, 10000}, {10, 20}, {0, 1}}};
    const ChartSpans half = running.spans_at(p.widget, 0.5);
    // In decades, half way from 1 to 10 is the square root of 10, and from 1000 to 10000 that of
    // 10 million. The left axis is linear: 0 to 10 gives 5, and 10 to 20 gives 15.
    EXPECT_NEAR(half.x.lo, 3.16227766, 1e-6);
    EXPECT_NEAR(half.x.hi, 3162.27766, 1e-3);
    EXPECT_EQ(half.left, (PlotSpan{5, 15}));
    EXPECT_EQ(half.right, (PlotSpan{0, 1}));
}

TEST(ChartTransition, PaintMovesTheValueAndBlendsOnlyWhileItMoves) {
    ChartPage page;
    const Instant t0{std::chrono::seconds(10)};
    page.ui.set_frame_instant(t0);
    Chart chart = two_lines();
    chart.transition = Motion::timed(100ms, Easing::linear);
    const ChartIds ids = page.build(chart);
    ChartWidget& w = page.widget(ids);
    page.lay_out(w, area);

    PaintList list;
    bool keep = false;
    Painter painter(list, 1.0f, keep);
    const Theme theme = Theme::default_theme();
    auto paint_at = [&](Instant at) {
        page.ui.set_frame_instant(at);
        list.clear();
        w.paint(painter, area, PaintContext{.now = at, .theme = theme, .id = ids.chart, .ui = &page.ui});
    };
    paint_at(t0);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_value(), 0.0f);

    ChartWidgetProbe{w}.series()[0] = line_series("a", {0, 1, 2}, {9, 9, 9});
    ChartWidgetProbe{w}.auto_spans().reset();
    page.lay_out(w, area);
    // The animation's time runs from this paint: the value is 0 at t0, 0.5 after 50 of the 100 ms,
    // and held at 1 after 200 ms.
    paint_at(t0);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_value(), 0.0f);
    paint_at(t0 + 50ms);
    EXPECT_NEAR(ChartWidgetProbe{w}.transition_value(), 0.5f, 1e-6);
    paint_at(t0 + 200ms);
    EXPECT_EQ(ChartWidgetProbe{w}.transition_value(), 1.0f);

    // At rest the chart's own lists are lent: painting allocates no more than drawing them does.
    auto count = [&](auto draw) {
        list.clear();
        test::start_counting_allocations();
        draw();
        return test::stop_counting_allocations();
    };
    // This count is dropped, so allocations made just once, on the first paint at rest, stay out
    // of the two counts below.
    count([&] { paint_at(t0 + 300ms); });
    const int lent = count([&] {
        w.paint(painter, area, PaintContext{.now = t0 + 300ms, .theme = theme, .id = ids.chart, .ui = &page.ui});
    });
    // Draws the widget's own series and spans directly as the yardstick for paint(). Copying or
    // blending series there would add allocations and make the counts differ.
    const int drawn = count([&] {
        w.paint_plot(painter, theme, false,
                     PlotFrame{ChartWidgetProbe{w}.series(), ChartWidgetProbe{w}.reduced_series(),
                               w.current_spans()});
    });
    EXPECT_EQ(lent, drawn);
}

}  // namespace
}  // namespace vorla
