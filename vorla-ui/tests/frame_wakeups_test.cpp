/*
 * Checks when a Ui asks to be painted and when its event loop should wake. wants_frame answers for
 * the present instant, while next_wakeup gives the next instant worth waking for, or nothing. The
 * tests first settle a window, so that layout, painting and events ask for nothing more, then add
 * one cause at a time: a deadline, a flag, a blinking caret or a tooltip. The fixture's clock is
 * moved by hand, which makes the expected instants exact.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "vorla-ui/tests/caret_fixture.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::CaretWindow;
using testing::InputWindow;
using testing::placed;

// A laid-out window whose first frame is painted: nothing left to draw.
void settle(InputWindow& w) {
    // The order matters: painting needs the layout, and the events are drained last because
    // waiting events alone make next_wakeup answer with the present.
    w.lay_out();
    (void)w.ui.paint_frame();
    (void)w.events();
}

TEST(FrameWakeups, AnIdleUiWantsNothingUntilAWakeUpComesDue) {
    InputWindow w;
    w.button(w.root, placed(10, 10, 100, 30));
    settle(w);
    EXPECT_FALSE(w.ui.wants_frame());
    EXPECT_EQ(w.ui.next_wakeup(), std::nullopt);

    w.ui.schedule_wakeup(w.clock + 50ms);
    // A deadline still ahead sets the time to wake but asks for no frame yet.
    EXPECT_FALSE(w.ui.wants_frame());
    EXPECT_EQ(w.ui.next_wakeup(), w.clock + 50ms);
    w.at(50ms);  // exactly at the deadline
    EXPECT_TRUE(w.ui.wants_frame());
}

TEST(FrameWakeups, WhatMovesByItselfOrWaitsForTheAppWakesAtOnce) {
    InputWindow w;
    settle(w);
    w.ui.frame_flags().keep_painting = true;
    EXPECT_TRUE(w.ui.wants_frame());
    EXPECT_EQ(w.ui.next_wakeup(), w.clock);
    w.ui.frame_flags().keep_painting = false;
    w.ui.frame_flags().events_waiting = true;
    // Events wake the loop so that the app can fetch them, but they give nothing to paint.
    EXPECT_FALSE(w.ui.wants_frame());
    EXPECT_EQ(w.ui.next_wakeup(), w.clock);
    (void)w.events();  // poll_wakeup clears the request
    EXPECT_EQ(w.ui.next_wakeup(), std::nullopt);
}

TEST(FrameWakeups, TheBlinkingCaretWakesAtItsNextChange) {
    CaretWindow w("text");
    const Instant t0 = w.clock;
    settle(w);
    w.at(1325ms);  // two whole periods of 530 ms: visible
    EXPECT_TRUE(w.ui.caret_visible_at(w.clock));
    // The third period ends at 3 × 530 = 1590 ms, which is 265 ms after the present 1325.
    EXPECT_EQ(w.ui.next_wakeup(), t0 + 1590ms);
    // The caret was hidden and shown again with no frame in between. The frame painted at t0
    // already shows it, so nothing needs painting.
    EXPECT_FALSE(w.ui.wants_frame());
    w.at(265ms);
    EXPECT_TRUE(w.ui.wants_frame());
}

TEST(FrameWakeups, LosingTheWindowFocusWhileTheCaretIsHiddenAsksForOneFrame) {
    CaretWindow w("text");
    settle(w);
    w.at(600ms);
    (void)w.ui.paint_frame();
    ASSERT_FALSE(w.ui.caret_blink_visible());
    UiInternal::input_refs(w.ui).window_focused = false;
    // The painted caret is hidden, but an unfocused window shows it steadily, so one frame must
    // bring it back.
    EXPECT_TRUE(w.ui.wants_frame());
    EXPECT_EQ(w.ui.next_wakeup(), std::nullopt);  // a steady caret has no next change
    (void)w.ui.paint_frame();
    EXPECT_FALSE(w.ui.wants_frame());
}

TEST(Tooltips, ATooltipIsDueAfterTheDelayOverItsOwnerAndAPressKeepsItAway) {
    InputWindow w;
    // Buttons that take their hover look at once: no control motion asks for frames.
    Style tipped = placed(10, 10, 100, 30);
    tipped.motion_off = true;
    tipped.tooltip = "first";
    w.button(w.root, tipped);
    tipped = placed(10, 100, 100, 30);
    tipped.motion_off = true;
    tipped.tooltip = "second";
    w.button(w.root, tipped);
    settle(w);

    const Instant entry = w.clock;
    w.move(20, 20);
    // One millisecond short of the 600 ms delay: the layout just after must not open the tooltip
    // yet.
    w.at(599ms);
    (void)w.ui.layout(800, 600);
    EXPECT_EQ(UiInternal::layers(w.ui).tooltip, std::nullopt);
    EXPECT_EQ(w.ui.next_wakeup(), entry + 600ms);
    w.move(30, 25);  // moving inside the owner keeps the hover start
    EXPECT_EQ(w.ui.next_wakeup(), entry + 600ms);

    // The press and release may leave a frame and events behind. Both are dealt with before the
    // question, so that a wake-up could come from the tooltip alone.
    w.press();
    w.release();
    (void)w.ui.paint_frame();
    (void)w.events();
    EXPECT_EQ(w.ui.next_wakeup(), std::nullopt);
    w.move(20, 110);  // another owner: the tooltip may come again
    // The delay starts again from the entry into the second button, at entry + 599 ms, and not
    // from the first hover.
    EXPECT_EQ(w.ui.next_wakeup(), w.clock + 600ms);
}

TEST(Tooltips, ScheduledTooltipsAreDueAtOnceFromTheNearestOwner) {
    InputWindow w;
    Style tipped = placed(10, 10, 200, 100);
    tipped.tooltip = "the panel's";
    const WidgetId panel = w.panel(w.root, tipped);
    const WidgetId child = w.button(panel, placed(10, 10, 50, 20));
    const WidgetId bare = w.button(w.root, placed(300, 10, 50, 20));
    settle(w);

    // Neither the button nor its parent has a tooltip, so nothing is scheduled and no wake-up
    // appears.
    EXPECT_FALSE(w.ui.schedule_tooltip(bare));
    EXPECT_EQ(w.ui.next_wakeup(), std::nullopt);
    EXPECT_TRUE(w.ui.schedule_tooltip(child));
    // The child has no text of its own; the search goes up to the panel, which becomes the owner.
    EXPECT_EQ(UiInternal::pointer(w.ui).tooltip.candidate, panel);
    EXPECT_EQ(w.ui.next_wakeup(), w.clock);

    // Set by hand to the state in which a tooltip is kept away.
    UiInternal::pointer(w.ui).tooltip.suppressed = true;
    EXPECT_TRUE(w.ui.schedule_tooltip(child));  // a long press brings it back
    EXPECT_FALSE(UiInternal::pointer(w.ui).tooltip.suppressed);
}

TEST(Tooltips, HidingTheShownTooltipRemovesItsPopup) {
    InputWindow w;
    settle(w);
    const WidgetId popup = w.ui.popup(StyleLength::px(10), StyleLength::px(10), placed(0, 0, 50, 20));
    // An ordinary popup is recorded as the tooltip, so hiding has both a record to clear and a
    // widget to remove.
    UiInternal::layers(w.ui).tooltip = popup;
    UiInternal::hide_tooltip(w.ui);
    EXPECT_EQ(UiInternal::layers(w.ui).tooltip, std::nullopt);
    EXPECT_FALSE(w.ui.contains(popup));
}

}  // namespace
}  // namespace vorla
