// The frame upkeep before layout: hooks on every call, transitions of removed widgets,
// clamped opacity, finished smooth scrolls, passed deadlines and focus requests into hidden
// panels.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::InputWindow;
using testing::placed;
using testing::ScrollWindow;

// A hook that is never running and counts its advance calls in an integer owned by the test. With
// both of its answers false it gives layout no reason to do work, so the skip path can be taken
// while it is registered.
struct CountingHook final : WidgetHook {
    int* advances;
    explicit CountingHook(int* count) : advances(count) {}
    bool is_running() const override { return false; }
    bool advance(Instant) override {
        ++*advances;
        return false;
    }
    void finish() override {}
};

TEST(FrameUpkeep, HooksRunOnceEveryCallTheSkipPathToo) {
    InputWindow w;
    const WidgetId box = w.panel(w.root, placed(0, 0, 10, 10));
    // The first layout does the real work; without it the next call would be a full layout and not
    // a skipped one.
    w.lay_out();
    int advances = 0;
    UiInternal::hooks(w.ui).entry(box).push_back(HookEntry{7, std::make_unique<CountingHook>(&advances)});
    // Read as a baseline, since the fixture and the first layout may already have counted.
    const auto skipped = w.ui.counters().skipped_layouts;
    w.lay_out();
    w.lay_out();
    EXPECT_EQ(advances, 2);
    EXPECT_EQ(w.ui.counters().skipped_layouts, skipped + 2);
}

// One panel under a root, rebuilt with the style the test sets, so that a changed style
// starts its transitions.
struct Restyled {
    Ui ui{Fonts()};
    Instant clock{std::chrono::hours(1)};
    Style style = testing::sized(10, 10);
    WidgetId root, box;

    // The first frame is laid out here, so the box already has values from which a later style
    // change can start. The clock is set before the build, which keeps real time out of the
    // animation.
    explicit Restyled(Style first) : style(first) {
        ui.set_frame_instant(clock);
        rebuild();
        frame(0ms);
    }
    // Both ids are assigned again, so a test must read box after its last rebuild.
    void rebuild() {
        ui.rebuild([&](Ui& u) {
            root = u.set_root(testing::column(400, 300));
            box = u.panel(root, style);
        });
    }
    void frame(std::chrono::milliseconds later) {
        clock += later;
        ui.set_frame_instant(clock);
        // A failed ASSERT leaves this function only; the calling test goes on.
        ASSERT_TRUE(ui.layout(400, 300));
    }
};

TEST(FrameUpkeep, ARemovedWidgetsTransitionGoesWithoutTouchingItsSlotsNextWidget) {
    Style style = testing::sized(10, 10);
    style.background = Rgba{1, 0, 0, 1};
    style.transition_motion = Motion::timed(100ms, Easing::linear);
    Restyled s(style);
    s.style.background = Rgba{0, 0, 1, 1};
    // Red to blue now runs linearly for 100 ms, from the same instant, as the clock has not moved.
    s.rebuild();
    const WidgetId old_box = s.box;
    ASSERT_EQ(UiInternal::widget_tables(s.ui).transitions.live_count(), 1u);

    s.ui.remove(old_box);
    Style plain = testing::sized(10, 10);
    plain.background = Rgba{0, 1, 0, 1};
    const WidgetId new_box = s.ui.panel(s.root, plain);
    // The test rests on the slot being used again: the new id differs from the old one, yet
    // anything written by slot alone would reach the new widget.
    ASSERT_EQ(new_box.slot, old_box.slot);
    // Halfway through the old transition, which would write an even mix of red and blue if it
    // still ran.
    s.frame(50ms);
    EXPECT_EQ(s.ui.node(new_box).fill, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(UiInternal::widget_tables(s.ui).transitions.live_count(), 0u);
}

TEST(FrameUpkeep, AnOvershootingOpacityIsWrittenClamped) {
    Style style = testing::sized(10, 10);
    style.opacity = 0.0f;
    style.transition_motion = Motion::sprung(Spring{300.0f, 4.0f});
    Restyled s(style);
    s.style.opacity = 1.0f;
    s.rebuild();
    const WidgetTransition* running = UiInternal::widget_tables(s.ui).transitions.find(s.box);
    ASSERT_NE(running, nullptr);
    // A copy, because the table's entry may go once the transition ends, while the loop needs the
    // curve for all 40 frames.
    const Animation spring = running->opacity;
    bool overshot = false;
    for (int frame = 0; frame < 40; ++frame) {
        // frame moves the clock before laying out, so the unclamped value is taken 10 ms ahead to
        // match the opacity written next.
        const float raw = spring.value_at(s.clock + 10ms);
        s.frame(10ms);
        const float written = s.ui.node(s.box).opacity;
        EXPECT_GE(written, 0.0f);
        EXPECT_LE(written, 1.0f);
        if (raw > 1.0f) {
            overshot = true;
            EXPECT_EQ(written, 1.0f);
        }
    }
    // Without at least one value above 1 the clamp would not have been tried and the loop would
    // prove nothing.
    EXPECT_TRUE(overshot);
}

TEST(FrameUpkeep, AFinishedSmoothScrollKeepsItsOffsetAndShowsIdleHidingBars) {
    ScrollWindow w;
    Theme theme = Theme::default_theme();
    theme.metrics.autohide_scrollbars = true;
    w.ui.set_theme(theme);
    const WidgetId list = w.column({0, 0, 200, 100}, 1000);
    w.lay_out();
    w.ui.scroll_to(list, 0, 300);
    w.at(100ms);
    w.lay_out();
    w.at(100ms);
    w.lay_out();
    // The scroll is over after two frames of 100 ms, and its entry is gone while the offset stays
    // at the target.
    EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
    EXPECT_EQ(w.offset(list), (Point{0, 300}));
    EXPECT_EQ(w.ui.scrollbar_opacity(list), 1.0f);
    const std::vector<Instant>& wakeups = UiInternal::pending_events(w.ui).wakeups.list();
    // The deadline counts from the frame that ended the scroll. The list is searched, not compared
    // whole, as other wake-ups may be in it.
    EXPECT_NE(std::find(wakeups.begin(), wakeups.end(), w.clock + 1s), wakeups.end());
}

TEST(FrameUpkeep, PassedDeadlinesGoTogetherAndMarkTheFrame) {
    InputWindow w;
    w.lay_out();
    w.ui.schedule_wakeup(w.clock + 10ms);
    w.ui.schedule_wakeup(w.clock + 10ms);
    w.ui.schedule_wakeup(w.clock + 5ms);
    w.ui.schedule_wakeup(w.clock + 20ms);
    // Uses up the pending first layout, so that the full layout counted below is owed to the
    // deadlines.
    w.lay_out();
    w.at(10ms);
    const auto full = w.ui.counters().full_layouts;
    w.lay_out();
    // The clock now stands at the two equal deadlines, which count as passed along with the one at
    // 5 ms. What was 20 ms ahead is 10 ms ahead now.
    EXPECT_EQ(UiInternal::pending_events(w.ui).wakeups.list(), (std::vector<Instant>{w.clock + 10ms}));
    EXPECT_EQ(w.ui.counters().full_layouts, full + 1);
}

TEST(FrameUpkeep, AFocusRequestInsideAHiddenPanelIsDropped) {
    InputWindow w;
    const WidgetId outside = w.button(w.root, placed(0, 0, 50, 20));
    Style hidden = placed(100, 0, 200, 100);
    hidden.hidden = true;
    const WidgetId shelf = w.panel(w.root, hidden);
    const WidgetId inner = w.panel(shelf, placed(0, 0, 100, 50));
    w.button(inner, placed(0, 0, 50, 20));
    w.lay_out();
    w.ui.focus(outside);
    // Takes the focus change just made out of the queue, so that the later check sees events of
    // the dropped request alone.
    w.events();
    // The panel named here is not hidden itself; its parent is. It holds a button that could
    // otherwise take the focus.
    w.ui.request_focus_into(inner);
    w.lay_out();
    EXPECT_EQ(w.ui.focused(), outside);
    EXPECT_TRUE(w.events_of<UiEvent::FocusChanged>().empty());
    // The request is gone, not waiting for the panel to show.
    w.ui.set_visible(shelf, true);
    w.lay_out();
    EXPECT_EQ(w.ui.focused(), outside);
}

}  // namespace
}  // namespace vorla
