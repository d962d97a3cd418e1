/*
 * Drives a test window with pointer moves, presses and set times, and checks what a press turns
 * into: click counts, a context menu, window requests, a splitter drag or a change of focus. Each
 * test adds its widgets and lays them out before the first press, because hits depend on the
 * placed rectangles. Reading events also takes them out of the window, so a later check sees just
 * what came after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/window_request.hpp"

namespace vorla {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using testing::InputWindow;
using testing::placed;

TEST(Clicks, PressesInARowOnOneButtonCountUp) {
    struct Case {
        const char* name;
        milliseconds gap;
        bool other_button;
        std::uint32_t second_count;
    };
    const Case cases[] = {
        {"300 ms apart", milliseconds(300), false, 2},
        {"400 ms apart", milliseconds(400), false, 1},
        {"on another button", milliseconds(100), true, 1},
    };
    for (const Case& c : cases) {
        InputWindow w;
        const WidgetId a = w.button(w.root, placed(0, 0, 100, 30));
        const WidgetId b = w.button(w.root, placed(200, 0, 100, 30));
        w.lay_out();
        // Both clicks land on the same spot unless the case names the other button, so the time or
        // the button alone decides the count: 300 ms still counts up, 400 ms starts again at 1.
        w.click(10, 10);
        w.at(c.gap);
        w.click(c.other_button ? 210 : 10, 10);
        const auto clicks = w.events_of<UiEvent::Click>();
        ASSERT_EQ(clicks.size(), 2u) << c.name;
        EXPECT_EQ(clicks[0].count, 1u) << c.name;
        EXPECT_EQ(clicks[1].count, c.second_count) << c.name;
        EXPECT_EQ(clicks[1].widget, c.other_button ? b : a) << c.name;
    }
}

TEST(Clicks, ARightPressNamesTheDeepestWidgetAndAMiddleClickOnlyAButton) {
    InputWindow w;
    const WidgetId button = w.button(w.root, placed(0, 0, 200, 50));
    // Covers (20, 20) but not (150, 20), so the right press below hits the label and the middle
    // click hits the bare button around it.
    const WidgetId label = w.add(button, LabelContent{"label"}, placed(10, 10, 50, 20));
    w.lay_out();

    w.move(20, 20);
    EXPECT_FALSE(w.press(1));
    EXPECT_THAT(w.events_of<UiEvent::ContextMenu>(),
                ElementsAre(UiEvent::ContextMenu{Point{20, 20}, label}));

    w.click(150, 20, 2);
    const auto clicks = w.events_of<UiEvent::Click>();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].button, 2);
    EXPECT_EQ(clicks[0].widget, button);

    w.move(500, 500);
    EXPECT_TRUE(w.press(2));  // nothing here takes it
    EXPECT_TRUE(w.release(2));
    EXPECT_TRUE(w.events_of<UiEvent::Click>().empty());
}

TEST(WindowFrame, TwoQuickPressesCloseTogetherOnATitleBarToggleMaximised) {
    struct Case {
        float second_x;
        std::vector<std::uint8_t> kinds;
    };
    // The first press is at x = 100. A second one 3 away toggles in place of starting a move; one
    // 5 away is a new first press, though the time between them is the same.
    for (const Case& c : {Case{103, {WindowRequest::begin_move, WindowRequest::toggle_maximized}},
                          Case{105, {WindowRequest::begin_move, WindowRequest::begin_move}}}) {
        InputWindow w;
        Style title = placed(0, 0, 800, 30);
        title.window_role = 255;
        w.panel(w.root, title);
        w.lay_out();
        w.click(100, 10);
        w.at(milliseconds(300));
        w.click(c.second_x, 10);
        std::vector<std::uint8_t> kinds;
        for (const WindowRequest& request : w.ui.take_window_requests())
            kinds.push_back(request.kind);
        EXPECT_EQ(kinds, c.kinds) << c.second_x;
    }
}

TEST(Splitters, TheTargetStopsAtItsMinimumAndGrowsAtOnceOnTheWayBack) {
    InputWindow w(2.0f);  // positions below are physical pixels
    const WidgetId target = w.panel(w.root, placed(0, 0, 100, 600));
    w.add(w.root, SplitterContent{target, 1.0f, 0}, placed(200, 0, 4, 600));
    w.lay_out();
    // A drag shows in the rectangle after a new layout, so each reading lays out first. The width
    // is in physical pixels too: 100 at scale 2 starts as 200.
    auto width = [&] {
        w.lay_out();
        return w.ui.rect(target)->width;
    };

    w.move(402, 10);
    w.press();
    // 100 pixels left of the press takes the width from 200 to 100.
    w.move(302, 10);
    EXPECT_FLOAT_EQ(width(), 100);
    w.move(150, 10);  // past the minimum
    EXPECT_FLOAT_EQ(width(), 80);
    w.move(100, 10);
    EXPECT_FLOAT_EQ(width(), 80);
    w.move(110, 10);  // turning back grows it at once
    // Measured from the press, 110 would still be 292 to the left and far past the minimum.
    // Counting from the last move instead gives 80 + 10 = 90.
    EXPECT_FLOAT_EQ(width(), 90);
    w.release();
}

TEST(PressFocus, KeptByAFocusKeepingToolbarClearedByThePageKeptInsideAModalDialog) {
    InputWindow w;
    const WidgetId field = w.add(w.root, TextInputContent{FieldText("x")}, placed(0, 0, 200, 30));
    Style bar = placed(0, 100, 400, 40);
    bar.keep_focus_on_press = true;
    const WidgetId toolbar = w.panel(w.root, bar);
    w.button(toolbar, placed(0, 0, 100, 40));
    w.lay_out();

    w.click(10, 10);
    ASSERT_EQ(w.ui.focused(), field);
    // Drops the events so far, so that the check below sees just those of the next click.
    w.events();
    w.click(10, 110);
    EXPECT_EQ(w.ui.focused(), field);
    EXPECT_TRUE(w.events_of<UiEvent::EditCommitted>().empty());

    w.click(500, 500);
    EXPECT_EQ(w.ui.focused(), std::nullopt);
    EXPECT_THAT(w.events_of<UiEvent::EditCommitted>(), ElementsAre(UiEvent::EditCommitted{field}));

    Style modal = placed(300, 300, 200, 200);
    modal.modal = true;
    const WidgetId dialog = w.ui.popup_at(300, 300, modal);
    const WidgetId inner = w.add(dialog, TextInputContent{FieldText("y")}, placed(0, 0, 100, 30));
    w.lay_out();
    w.click(310, 310);
    ASSERT_EQ(w.ui.focused(), inner);
    w.events();
    // Inside the dialog but beside its field, which ends at x = 400. The edit is committed
    // although the focus stays.
    w.click(450, 450);
    EXPECT_EQ(w.ui.focused(), inner);
    EXPECT_THAT(w.events_of<UiEvent::EditCommitted>(), ElementsAre(UiEvent::EditCommitted{inner}));
}

}  // namespace
}  // namespace vorla
