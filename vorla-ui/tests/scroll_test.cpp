// Scrolling: the wheel's route along the scroll chain, self-scrolling text, scrolling into
// view, the scrolling calls, and smooth scrolls with their frame step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/ui/edit_style.hpp"
#include "vorla-ui/ui/line_sizes.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;
using ::testing::HasSubstr;

TEST(Scrolling, TheWheelGoesToTheInnermostContainerThatCanStillMove) {
    ScrollWindow w;
    const WidgetId outer = w.column({0, 0, 300, 300}, 600);
    const WidgetId fits = w.container(outer, {0, 0, 200, 100}, 200, 100, false, true);
    const WidgetId inner = w.container(outer, {0, 150, 200, 100}, 200, 150, false, true);
    w.lay_out();

    // Content as tall as its box: no bar, the wheel passes outward.
    EXPECT_FALSE(w.ui.scrollbar_shown(fits, axis_y));
    EXPECT_FALSE(w.wheel(50, 50, 0, 30));
    EXPECT_EQ(w.offset(outer), (Point{0, 30}));

    // The inner one moves until its end, then hands the wheel on; at both ends the wheel is
    // still consumed.
    EXPECT_FALSE(w.wheel(50, 170, 0, 40));
    EXPECT_EQ(w.offset(inner), (Point{0, 40}));
    EXPECT_EQ(w.offset(outer), (Point{0, 30}));
    EXPECT_FALSE(w.wheel(50, 170, 0, 40));
    EXPECT_EQ(w.offset(inner), (Point{0, 50}));
    EXPECT_FALSE(w.wheel(50, 170, 0, 400));
    EXPECT_EQ(w.offset(outer), (Point{0, 300}));
    EXPECT_FALSE(w.wheel(50, 170, 0, 40));
    EXPECT_EQ(w.offset(outer), (Point{0, 300}));

    // Over no container and no scrollable text the wheel is not consumed.
    w.lay_out();
    EXPECT_TRUE(w.wheel(500, 500, 0, 40));
    EXPECT_TRUE(w.wheel(50, 170, std::nanf(""), 40));
}

TEST(Scrolling, SidewaysWheelsAndShift) {
    ScrollWindow w;
    const WidgetId across = w.container(w.root, {0, 0, 200, 100}, 600, 100, true, false);
    const WidgetId wide = w.container(w.root, {0, 200, 400, 300}, 800, 300, true, false);
    const WidgetId down = w.container(wide, {0, 0, 200, 100}, 200, 400, false, true);
    w.lay_out();

    // A vertical wheel over a horizontal-only container scrolls it sideways.
    EXPECT_FALSE(w.wheel(50, 50, 0, 30));
    EXPECT_EQ(w.offset(across), (Point{30, 0}));

    // Shift turns a vertical wheel sideways: the vertical container inside does not move.
    w.send(InputEvent::Modifiers{Modifiers{.shift = true}});
    EXPECT_FALSE(w.wheel(50, 250, 0, 30));
    EXPECT_EQ(w.offset(down), (Point{}));
    EXPECT_EQ(w.offset(wide), (Point{30, 0}));
    w.send(InputEvent::Modifiers{Modifiers{}});

    // A right-to-left x container moves the other way.
    w.ui.set_right_to_left(true);
    w.ui.set_scroll_offset(wide, 100, 0);
    EXPECT_TRUE(w.ui.apply_scroll_delta(down, 30, 0, false));
    EXPECT_EQ(w.offset(wide), (Point{70, 0}));
}

TEST(Scrolling, ALinkedContainerHandsItsHorizontalScrollingToItsTarget) {
    ScrollWindow w;
    const WidgetId body = w.container(w.root, {0, 100, 200, 100}, 600, 400, true, true);
    const WidgetId header = w.container(w.root, {0, 0, 200, 100}, 600, 100, true, false);
    w.ui.set_scroll_link(header, body);
    w.lay_out();
    EXPECT_THAT(w.ui.scroll_chain(header, axis_x), ::testing::ElementsAre(body));
    EXPECT_TRUE(w.ui.apply_scroll_delta(header, 25, 0, false));
    EXPECT_EQ(w.offset(body), (Point{25, 0}));
    EXPECT_EQ(w.offset(header), (Point{}));
    EXPECT_FALSE(w.ui.scrollbar_shown(header, axis_x));
}

TEST(Scrolling, AMultilineTextScrollsItsOwnText) {
    ScrollWindow w;
    Style style = placed(0, 0, 200, 100);
    style.multiline = true;
    style.no_wrap = true;
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "line\n";
    const WidgetId area = w.add(w.root, TextInputContent{FieldText(lines)}, style);
    w.lay_out();
    // Forty lines in a box of five, its widest line 1 wider than its box.
    const float box = *w.ui.content_width(area);
    const VisibleTotals totals{40, box + 1.0f};
    UiInternal::text_state(w.ui).line_totals.entry(area) = totals;
    ASSERT_GT(w.ui.scroll_extents(area, axis_y)->range(), 100.0f);

    EXPECT_TRUE(w.ui.apply_scroll_delta(area, 0, 30, false));
    EXPECT_FLOAT_EQ(w.ui.current_scroll_offset(area).y, 30.0f);
    EXPECT_TRUE(w.ui.can_scroll_at(area));
    // Smoothly, the text glides there over the frames.
    EXPECT_TRUE(w.ui.apply_scroll_delta(area, 0, 20, true));
    EXPECT_EQ(w.ui.pending_scroll_offset(area), (Point{0, 50}));
    w.at(milliseconds(200));
    w.lay_out();
    UiInternal::text_state(w.ui).line_totals.entry(area) = totals;
    EXPECT_FLOAT_EQ(w.ui.current_scroll_offset(area).y, 50.0f);

    // 7 to scroll sideways: the widest line + 6 less the box.
    EXPECT_TRUE(w.ui.apply_scroll_delta(area, 100, 0, false));
    EXPECT_FLOAT_EQ(w.ui.scroll_axis_offset(area, axis_x), 7.0f);
    // A box at least as wide as the widest line scrolls nothing sideways.
    UiInternal::text_state(w.ui).line_totals.entry(area) = VisibleTotals{40, box};
    EXPECT_EQ(w.ui.scroll_extents(area, axis_x), (ScrollExtent{box, box}));
}

TEST(Scrolling, APopupPastTheRootsEdgeDoesNotWidenIt) {
    ScrollWindow w;
    Style window = w.ui.node(w.root).build.given_style;
    window.scroll_x = window.scroll_y = true;
    w.ui.set_style(w.root, window);
    w.panel(w.root, placed(0, 0, 800, 600));
    Style menu;
    menu.layout.size = {StyleLength::px(300), StyleLength::px(200)};
    const WidgetId popup = w.ui.popup_at(700, 500, menu);
    w.lay_out();
    ASSERT_TRUE(w.ui.rect(popup).has_value());
    EXPECT_EQ(w.ui.scroll_extents(w.root, axis_x), (ScrollExtent{800, 800}));
    EXPECT_EQ(w.ui.scroll_extents(w.root, axis_y), (ScrollExtent{600, 600}));
    EXPECT_FALSE(w.ui.scrollbar_shown(w.root, axis_x));
}

TEST(Scrolling, SmoothNotchesAddUpOnTheTarget) {
    ScrollWindow w;
    const WidgetId list = w.column({0, 0, 200, 100}, 1000);
    w.lay_out();
    w.move(50, 50);
    EXPECT_FALSE(w.send(InputEvent::WheelLines{0, 48}));
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 48}));
    EXPECT_EQ(w.ui.smooth_scroll_count(), 1u);

    // Halfway through, cubic-out has gone 87.5 % of the way.
    w.at(milliseconds(100));
    w.lay_out();
    EXPECT_FLOAT_EQ(w.offset(list).y, 42.0f);

    // The second notch heads 96 from where the first began, from the value shown, with the
    // full duration.
    EXPECT_FALSE(w.send(InputEvent::WheelLines{0, 48}));
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 96}));
    w.at(milliseconds(100));
    w.lay_out();
    EXPECT_FLOAT_EQ(w.offset(list).y, 42.0f + 0.875f * 54.0f);
    w.at(milliseconds(100));
    w.lay_out();
    EXPECT_EQ(w.offset(list), (Point{0, 96}));
    EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);

    // A direct change ends a running scroll where the last frame put it.
    w.ui.scroll_to(list, 0, 500);
    w.at(milliseconds(100));
    w.lay_out();
    const Point shown = w.offset(list);
    w.ui.set_axis_offset(list, axis_x, 0);
    EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
    EXPECT_EQ(w.offset(list), shown);
}

TEST(Scrolling, WithoutMotionSmoothScrollsJump) {
    struct Case {
        const char* name;
        void (*setup)(Ui&, WidgetId);
    };
    const Case cases[] = {
        {"motion scale 0", [](Ui& ui, WidgetId) { ui.set_motion_scale(0); }},
        {"reduced motion", [](Ui& ui, WidgetId) { ui.set_reduce_motion(true); }},
        {"instant_scroll above", [](Ui& ui, WidgetId root) {
             ui.edit_style(root, [](Style& s) { s.instant_scroll = true; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollWindow w;
        const WidgetId list = w.column({0, 0, 200, 100}, 1000);
        w.lay_out();
        c.setup(w.ui, w.root);
        w.ui.smooth_scroll_to(list, 0, 300);
        EXPECT_EQ(w.offset(list), (Point{0, 300}));
        EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
    }

    // Settling lands running scrolls on their targets.
    for (const bool scale_zero : {true, false}) {
        ScrollWindow w;
        const WidgetId list = w.column({0, 0, 200, 100}, 1000);
        w.lay_out();
        w.ui.smooth_scroll_to(list, 0, 300);
        if (scale_zero)
            w.ui.set_motion_scale(0);
        else
            w.ui.set_reduce_motion(true);
        EXPECT_EQ(w.offset(list), (Point{0, 300}));
        EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
    }
}

TEST(Scrolling, ScrollToClampsStoresBeforeLayoutAndStopsOnMisuse) {
    ScrollWindow w;
    const WidgetId list = w.column({0, 0, 200, 100}, 400);
    // Before layout: stored at once, negative as 0.
    w.ui.scroll_to(list, 50, -20);
    EXPECT_EQ(w.offset(list), (Point{0, 0}));
    w.ui.scroll_to(list, 0, 900);
    EXPECT_EQ(w.offset(list), (Point{0, 900}));
    EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
    w.lay_out();
    EXPECT_EQ(w.offset(list), (Point{0, 300}));

    // Targets that are not finite change nothing.
    const float nan = std::nanf("");
    w.ui.scroll_to(list, 0, nan);
    w.ui.set_scroll_offset(list, INFINITY, 0);
    w.ui.set_axis_offset(list, axis_y, nan);
    EXPECT_EQ(w.offset(list), (Point{0, 300}));
    EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);

    w.ui.scroll_to(list, 0, -50);
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 0}));

    const WidgetId plain = w.panel(w.root, placed(0, 0, 10, 10));
    EXPECT_DEATH(w.ui.scroll_to(plain, 0, 0), HasSubstr(" is not a scroll container"));
    w.ui.remove(list);
    EXPECT_DEATH(w.ui.scroll_to(list, 0, 0),
                 HasSubstr("Ui::scroll_to: " + to_string(list) + " was removed"));
}

TEST(Scrolling, ScrollIntoViewCountsPendingScrollsAndAlignsLargeBoxesAtTheirStart) {
    ScrollWindow w;
    const WidgetId list = w.column({0, 0, 200, 100}, 1000);
    const WidgetId small = w.panel(list, placed(0, 400, 200, 20));
    const WidgetId large = w.panel(list, placed(0, 600, 200, 300));
    w.lay_out();

    w.ui.scroll_into_view(small, 0);
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 320}));
    // Asked again before the scroll ran: the pending target already shows it.
    w.ui.scroll_into_view(small, 0);
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 320}));
    w.ui.scroll_into_view(small, 10);
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 330}));

    w.ui.scroll_into_view(large, 0);
    EXPECT_EQ(w.ui.pending_scroll_offset(list), (Point{0, 600}));
}

TEST(Scrolling, PathToTheNearestScrollContainer) {
    ScrollWindow w;
    const WidgetId list = w.column({0, 0, 200, 100}, 400);
    const WidgetId row = w.panel(list, placed(0, 0, 200, 20));
    const WidgetId cell = w.panel(row, placed(0, 0, 20, 20));
    EXPECT_THAT(w.ui.path_to_scroll_container(cell), ::testing::ElementsAre(cell, row, list));
    EXPECT_THAT(w.ui.path_to_scroll_container(list), ::testing::ElementsAre(list));
    const WidgetId popup = w.ui.popup_at(0, 0, Style{});
    const WidgetId inside = w.panel(popup, Style{});
    EXPECT_THAT(w.ui.path_to_scroll_container(inside), ::testing::ElementsAre(inside, popup));
    EXPECT_THAT(w.ui.path_to_scroll_container(w.root), ::testing::ElementsAre(w.root));
    EXPECT_EQ(w.ui.nearest_scroll_container(cell), list);
    EXPECT_EQ(w.ui.nearest_scroll_container(w.root), std::nullopt);
}

}  // namespace
}  // namespace vorla::testing
