/*
 * Feeds pointer events to a chart widget and checks how its view, cursor, drag state and hover
 * read-out respond. Pointer places the plot by hand, so pixels convert to round data values, and
 * its calls report whether the widget ignored an event and whether it asked for layout. State
 * stays in the widget between calls: a press decides what later drag moves and the release do, and
 * the stored hover point anchors the wheel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vorla-ui/tests/chart_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/input_event.hpp"

namespace vorla {
namespace {

using testing::line_series;

using testing::inf;

// A plot 500 × 100 at the widget's origin showing x 0..10 and y 0..100.
struct Pointer : testing::HandPlacedPlot {
    Pointer() {
        // One x unit is 50 px and one y unit 1 px, with pixel y running downwards: (100, 4) shows
        // x = 2, y = 96. Expected spans in the tests follow from these sizes.
        probe.bounds() = Rect{0, 0, 500, 120};
        probe.plot_rect() = Rect{0, 0, 500, 100};
        probe.view() = ChartSpans{{0, 10}, {0, 100}, {0, 100}};
    }
    EventContext context(CustomInput kind, Point at, bool shift = false) {
        EventContext c;
        c.pointer_kind = kind;
        c.pointer = at;
        c.modifiers.shift = shift;
        c.scale_factor = 1.0f;
        return c;
    }
    // Answers (ignored, layout requested).
    std::pair<bool, bool> send(CustomInput kind, Point at, bool shift = false, InputEvent event = InputEvent::PointerMoved{}) {
        // The widget answers partly through the context, so it is read after event() returns. A
        // fresh one per event keeps an earlier layout request out of the answer.
        EventContext c = context(kind, at, shift);
        const bool ignored = widget.event(event, c);
        return {ignored, c.request_layout};
    }
    std::pair<bool, bool> press(Point at, bool shift = false, std::uint8_t button = 0) {
        return send(CustomInput::press, at, shift, InputEvent::PointerButton{true, button});
    }
    std::pair<bool, bool> drag(Point at) { return send(CustomInput::drag_move, at); }
    std::pair<bool, bool> release(Point at) {
        return send(CustomInput::release, at, false, InputEvent::PointerButton{false, 0});
    }
    // Passes no position: the expected zooms are centred on the widget's hover_point, which a test
    // must set first.
    std::pair<bool, bool> wheel(float dy) {
        return send(CustomInput::wheel, {}, false, InputEvent::WheelPixels{0.0f, dy});
    }
};

void expect_span(const PlotSpan& span, double lo, double hi, double tolerance = 1e-9) {
    EXPECT_NEAR(span.lo, lo, tolerance);
    EXPECT_NEAR(span.hi, hi, tolerance);
}

TEST(ChartPointer, PanningKeepsTheGrabbedPointUnderThePointer) {
    Pointer p;
    EXPECT_EQ(p.widget.cursor_kind(), 0);
    EXPECT_EQ(p.press({100, 50}), (std::pair{false, false}));
    EXPECT_EQ(p.widget.cursor_kind(), 4);
    EXPECT_FALSE(p.probe.moved());
    // Many small steps land where one step does: the pan counts from the press.
    for (int x = 101; x <= 150; ++x) EXPECT_EQ(p.drag({float(x), 50}), (std::pair{false, true}));
    EXPECT_TRUE(p.probe.moved());
    // 50 px to the right is one x unit, so 0..10 becomes -1..9; the pointer's height never
    // changes, so y stays.
    expect_span(p.probe.view()->x, -1, 9);
    expect_span(p.probe.view()->left, 0, 100);
    EXPECT_EQ(p.release({150, 50}), (std::pair{false, false}));
    EXPECT_EQ(p.widget.cursor_kind(), 0);

    // A secondary press leaves the drag and the moved flag alone.
    EXPECT_EQ(p.press({10, 10}, false, 1), (std::pair{true, false}));
    EXPECT_TRUE(p.probe.moved());
    EXPECT_TRUE(std::holds_alternative<ChartDrag::Idle>(p.probe.drag().value));
    // A drag move without a drag only records the point.
    EXPECT_EQ(p.drag({7, 8}), (std::pair{true, false}));
    EXPECT_EQ(p.probe.hover_point(), (Point{7, 8}));

    // On a log axis a third of the width is a decade of 1..1000.
    Pointer log;
    log.probe.x_axis().scale = AxisScale::Log;
    log.probe.view()->x = PlotSpan{1, 1000};
    log.probe.plot_rect().width = 300;
    log.press({200, 50});
    log.drag({100, 50});
    // Dragging 100 px left multiplies both ends by 10, where a linear pan would add 333 to each.
    expect_span(log.probe.view()->x, 10, 10000, 1e-6);
}

TEST(ChartPointer, AZoomBoxNeedsFourPixelsEachWay) {
    struct Case {
        const char* name;
        Point to;
        bool zooms;
    };
    // The first box is tall enough but one pixel too narrow, so one short side rejects it. The
    // second meets the limit exactly, so four is included.
    const std::vector<Case> cases = {{"3 × 50", {103, 50}, false}, {"4 × 4", {104, 4}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer p;
        EXPECT_EQ(p.press({100, 0}, true), (std::pair{false, false}));
        EXPECT_EQ(p.drag(c.to), (std::pair{false, false}));
        EXPECT_EQ(p.widget.cursor_kind(), 0);
        EXPECT_EQ(p.release(c.to), (std::pair{false, c.zooms}));
        if (c.zooms) {
            expect_span(p.probe.view()->x, 2, 2.08);
            expect_span(p.probe.view()->left, 96, 100);
        } else {
            EXPECT_EQ(p.probe.view(), (ChartSpans{{0, 10}, {0, 100}, {0, 100}}));
        }
    }
}

TEST(ChartPointer, TheWheelZoomsAroundThePointer) {
    struct Case {
        const char* name;
        float dy;
        double lo, hi;
    };
    // 40 px multiplies the width by 1.1 and -40 px divides it by 1.1. Zooming 0..10 out around x =
    // 5 gives a width of 11, hence -0.5..10.5.
    const std::vector<Case> cases = {
        {"out", 40, -0.5, 10.5},
        {"in", -40, 5 - 5 / 1.1, 5 + 5 / 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer p;
        p.probe.hover_point() = Point{250, 50};
        EXPECT_EQ(p.wheel(c.dy), (std::pair{false, true}));
        expect_span(p.probe.view()->x, c.lo, c.hi);
    }
    // Without a pointer the widget's centre is the anchor; a delta that is not finite
    // leaves the view.
    for (const float dy : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()}) {
        Pointer p;
        EXPECT_EQ(p.wheel(dy), (std::pair{true, false}));
        EXPECT_EQ(p.probe.view(), (ChartSpans{{0, 10}, {0, 100}, {0, 100}}));
    }
    Pointer p;
    // A hover point that is NaN gives no usable anchor, so the event is ignored although its delta
    // is valid.
    p.probe.hover_point() = Point{std::numeric_limits<float>::quiet_NaN(), 0};
    EXPECT_EQ(p.wheel(40), (std::pair{true, false}));
}

TEST(ChartPointer, ViewsStayWithinTheBounds) {
    struct Case {
        const char* name;
        AxisScale scale;
        std::optional<PlotSpan> bounds;
        PlotSpan view, expected;
    };
    // A view that sticks out is moved inwards with its width kept: {95, 115} is 20 wide and lands
    // on 80..100. Only one wider than the bounds is cut. On a log axis the width counts in
    // decades, so 0.1..10 becomes 1..100.
    const std::vector<Case> cases = {
        {"no bounds", AxisScale::Linear, std::nullopt, {-10, 10}, {-10, 10}},
        {"shifted in", AxisScale::Linear, PlotSpan{0, 100}, {-10, 10}, {0, 20}},
        {"shifted down", AxisScale::Linear, PlotSpan{0, 100}, {95, 115}, {80, 100}},
        {"wider", AxisScale::Linear, PlotSpan{0, 100}, {-50, 200}, {0, 100}},
        {"log", AxisScale::Log, PlotSpan{1, 1000}, {0.1, 10}, {1, 100}},
        {"reversed", AxisScale::Linear, std::nullopt, {5, 1}, {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Axis axis;
        axis.scale = c.scale;
        axis.bounds = c.bounds;
        const PlotSpan got = axis.clamp_view(c.view.lo, c.view.hi);
        expect_span(got, c.expected.lo, c.expected.hi, 1e-9);
    }
    // A pan past the bounds stops at them.
    Pointer p;
    p.probe.x_axis().bounds = PlotSpan{0, 10};
    p.press({100, 50});
    // 200 px would pan to -4..6, but the view already fills its bounds and cannot move.
    p.drag({300, 50});
    expect_span(p.probe.view()->x, 0, 10);
}

TEST(ChartPointer, TheReadOutShowsEveryVisibleSeriesAtThePointersX) {
    Pointer p;
    ChartWidget& w = p.widget;
    // x = 3 lies at 150 px.
    p.probe.series() = {line_series("hidden", {1, 2, 4}, {1, 2, 4}),
                        line_series("line", {1, 2, 4}, {10, 20, 40}),
                        line_series("bins", {0, 10, 20}, {5, 7, 0}, SeriesKind::HistogramBars)};
    // A hidden series loses its row but keeps its palette place: the line still has colour 1 and
    // the bins colour 2.
    p.probe.series()[0].visible = false;
    const std::vector<HoverItem> at3 = w.hover_items_at({150, 0});
    ASSERT_EQ(at3.size(), 3u);
    // 3 lies midway between the line's points 2 and 4, and the lower one is read. The heading is
    // that point's x, not the pointer's.
    EXPECT_EQ(at3[0], (HoverItem{std::nullopt, "2"}));
    EXPECT_EQ(at3[1], (HoverItem{p.probe.palette()[1], "line: 20"}));
    EXPECT_EQ(at3[2], (HoverItem{p.probe.palette()[2], "bins: 5"}));

    p.probe.series()[1].visible = false;
    struct Case {
        double x;
        std::vector<std::string> texts;
    };
    // The last histogram x closes the last bin and is outside it, so 20 reads nothing, as does -1.
    // With the line hidden too, the heading becomes the bin's range.
    for (const Case& c : std::vector<Case>{{10, {"10\u201320", "bins: 7"}}, {20, {}}, {-1, {}}}) {
        SCOPED_TRACE(c.x);
        p.probe.view()->x = PlotSpan{c.x - 1, c.x + 1};
        std::vector<std::string> texts;
        for (const HoverItem& item : w.hover_items_at({250, 0})) texts.push_back(item.text);
        EXPECT_EQ(texts, c.texts);
    }

    // Boxes read their median and quartiles, else their y.
    Series boxes = line_series("box", {1}, {3}, SeriesKind::Boxes);
    boxes.boxes = std::make_shared<const std::vector<BoxSummary>>(std::vector<BoxSummary>{{1, 2, 3, 4.5, 6, {}}});
    p.probe.series() = {boxes};
    p.probe.view()->x = PlotSpan{0, 2};
    EXPECT_EQ(w.hover_items_at({250, 0}).at(1).text, "box: 3 (2\u20134.500)");
    // One quartile that is not finite drops the whole range, and the text falls back to y.
    boxes.boxes = std::make_shared<const std::vector<BoxSummary>>(std::vector<BoxSummary>{{1, inf, 3, 4, 6, {}}});
    p.probe.series() = {boxes};
    EXPECT_EQ(w.hover_items_at({250, 0}).at(1).text, "box: 3");

    p.probe.x_axis().scale = AxisScale::Time;
    // 32730 s is 9 h (32400 s) plus 5 min 30 s.
    EXPECT_EQ(w.x_readout(32730), "09:05:30");
}

TEST(ChartPointer, AnUnchangedReadOutAsksForNoLayout) {
    Pointer p;
    p.probe.series() = {line_series("a", {0, 10}, {1, 2})};
    // 100 px is x = 2 and 110 px is x = 2.2, both nearest to the point at 0, so the rows stay
    // equal. 400 px is x = 8, nearest to 10, and they change.
    EXPECT_EQ(p.send(CustomInput::hover_move, {100, 10}), (std::pair{false, true}));
    EXPECT_EQ(p.probe.hover_items().size(), 2u);
    EXPECT_EQ(p.send(CustomInput::hover_move, {110, 30}), (std::pair{false, false}));
    EXPECT_EQ(p.probe.hover_point(), (Point{110, 30}));
    EXPECT_EQ(p.send(CustomInput::hover_move, {400, 30}), (std::pair{false, true}));
}

}  // namespace
}  // namespace vorla
