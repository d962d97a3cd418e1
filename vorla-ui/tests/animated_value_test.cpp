/*
 * Checks the animated values kept as records in a widget's hook list, and the rules that decide
 * whether and how a widget may move. A value is driven either by a tick each frame with the wanted
 * target or by an explicit animate, and is read back toward an expected target; the hook run then
 * drops finished records that asked for it. Instants are passed in as offsets from one common
 * start, so no test waits on a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;

using testing::t0;
// Printed as 3v1 in the message the death test expects, the second number first.
const WidgetId widget{1, 3};
// Linear over 100 ms, so a value is half way to its target after 50 ms.
const Motion linear = Motion::timed(100ms, Easing::linear);

TEST(AnimatedValue, TickFollowsATarget) {
    HookList list;
    // The first value is never animated.
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 100.0f, linear, t0), 100.0f);
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 0.0f, linear, t0), 100.0f);
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 0.0f, linear, t0 + 50ms), 50.0f);
    // The same target every frame does not restart; a new one mid-way redirects from 50.
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 10.0f, linear, t0 + 50ms), 50.0f);
    // The redirect at 50 ms took the full 100 ms again, so this is half way from 50 to 10.
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 10.0f, linear, t0 + 100ms), 30.0f);
    // Finished, then a new target starts afresh from the last target.
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 10.0f, linear, t0 + 1s), 10.0f);
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 20.0f, linear, t0 + 1s + 50ms), 10.0f);
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 20.0f, linear, t0 + 1s + 100ms), 15.0f);
    // No motion: jumps. A NaN target counts as changed and does not hang.
    EXPECT_EQ(AnimatedValue::tick(list, widget, 7, 5.0f, std::nullopt, t0 + 2s), 5.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(AnimatedValue::tick(list, widget, 7, nan, std::nullopt, t0 + 2s)));
    // Retargeting, finishing and jumping all reused the one record for key 7.
    EXPECT_EQ(list.size(), 1u);
}

TEST(AnimatedValue, AnimateRestartsAndReadsToward) {
    HookList list;
    // Start and target are equal, so nothing runs, but the record stays and holds 1.
    AnimatedValue::animate(list, widget, 9, 1.0f, 1.0f, linear, true, t0);
    EXPECT_FALSE(list[0].hook->is_running());
    AnimatedValue::animate(list, widget, 9, 0.0f, 0.0f, linear, true, t0);
    // The second animate passed 0 as its start, yet the record's own 1 wins: half way from 1 to 0
    // is 0.5. The 7 passed further down is ignored in the same way.
    EXPECT_EQ(AnimatedValue::value_toward(&list, widget, 9, 0.0f, t0 + 50ms), 0.5f);
    // Toward the same target again: restarts from the current value.
    AnimatedValue::animate(list, widget, 9, 7.0f, 0.0f, linear, true, t0 + 50ms);
    EXPECT_EQ(AnimatedValue::value_toward(&list, widget, 9, 0.0f, t0 + 100ms), 0.25f);
    // Heading elsewhere than expected answers the expectation.
    EXPECT_EQ(AnimatedValue::value_toward(&list, widget, 9, 3.0f, t0 + 100ms), 3.0f);
    EXPECT_EQ(AnimatedValue::value_toward(nullptr, widget, 9, 3.0f, t0), 3.0f);
    // The hook run releases a finished record that asked for it.
    WidgetHooks::run_widget(list, t0 + 120ms);
    // Restarted at 50 ms, the value moves until 150 ms, so the run at 120 ms must leave its
    // record.
    EXPECT_EQ(list.size(), 1u);
    WidgetHooks::run_widget(list, t0 + 1s);
    EXPECT_TRUE(list.empty());
}

TEST(AnimatedPoint, CurrentAndFinish) {
    HookList list;
    EXPECT_EQ(AnimatedPoint::current(&list, widget, 0, t0), std::nullopt);
    AnimatedPoint::animate(list, widget, 0, {0, 0}, {10, 20}, linear, false, t0);
    EXPECT_EQ(AnimatedPoint::current(&list, widget, 0, t0 + 50ms), (Point{5, 10}));
    // Ends the movement at once: the same instant that read half way now reads the target.
    list[0].hook->finish();
    EXPECT_EQ(AnimatedPoint::current(&list, widget, 0, t0 + 50ms), (Point{10, 20}));
}

TEST(AnimatedValueDeath, APointReadAsANumberStops) {
    HookList list;
    // The key leads to a record holding a point, and asking it for a number stops the program
    // instead of misreading it.
    AnimatedPoint::animate(list, widget, 4, {}, {1, 1}, linear, false, t0);
    EXPECT_DEATH(AnimatedValue::value_toward(&list, widget, 4, 0.0f, t0),
                 "Ui::animate: slot 4 of WidgetId\\(3v1\\) holds a value of another type");
}

TEST(MotionForWidget, Policy) {
    const MotionPolicy plain{100ms, 1.0f, false, false};
    const MotionPolicy reduced{100ms, 1.0f, false, true};
    const Motion slow = Motion::timed(300ms, Easing::linear);
    const Motion spring = Motion::sprung({170, 26});
    EXPECT_EQ(Motion::for_widget(plain, slow, true), slow);
    EXPECT_EQ(Motion::for_widget({100ms, 2.0f, false, false}, slow, true),
              Motion::timed(600ms, Easing::linear));
    EXPECT_EQ(Motion::for_widget({100ms, 1.0f, true, false}, slow, true), std::nullopt);
    EXPECT_EQ(Motion::for_widget(plain, std::nullopt, true), std::nullopt);
    // Reduced motion caps a timed motion at the policy's 100 ms, so 300 becomes 100, while 50
    // keeps its length and easing. A spring becomes a 100 ms cubic_out tween.
    EXPECT_EQ(Motion::for_widget(reduced, slow, true), Motion::timed(100ms, Easing::linear));
    EXPECT_EQ(Motion::for_widget(reduced, Motion::timed(50ms, Easing::cubic_in), true),
              Motion::timed(50ms, Easing::cubic_in));
    EXPECT_EQ(Motion::for_widget(reduced, spring, true), Motion::timed(100ms, Easing::cubic_out));
    EXPECT_EQ(Motion::for_widget(reduced, slow, false), std::nullopt);
}

TEST(UiMotionDeath, InvalidScaleStops) {
    for (float bad : {-1.0f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        Ui ui{Fonts()};
        EXPECT_DEATH(ui.set_motion_scale(bad),
                     "Ui::set_motion_scale: the scale must be finite and not negative, got ");
    }
    Ui ui{Fonts()};
    EXPECT_DEATH(ui.set_motion_scale(-1.0f), "got -1");
}

// A laid-out panel whose slot 3 animates; motion scale 0 ends it at once.
TEST(UiAnimate, SlotMovesOnlyWhenLaidOutAndScaleZeroEndsIt) {
    Ui ui{Fonts()};
    WidgetId panel;
    ui.rebuild([&](Ui& u) {
        Style root;
        root.layout.size = {StyleLength::px(100), StyleLength::px(100)};
        panel = u.panel(u.set_root(root), Style{});
    });
    ui.set_frame_instant(t0);
    // The panel is not laid out yet, so the slot reads its target straight away; after the layout,
    // the same kind of call is half way at 50 ms.
    ui.animate(panel, 3, 0.0f, 1.0f, linear, false);
    EXPECT_EQ(AnimatedValue::value_toward(UiInternal::hooks(ui).find(panel), panel, slot_key(3), 1.0f,
                                          t0 + 50ms),
              1.0f);
    ASSERT_TRUE(ui.layout(100, 100));
    ui.animate(panel, 3, 1.0f, 0.0f, linear, false);
    EXPECT_EQ(AnimatedValue::value_toward(UiInternal::hooks(ui).find(panel), panel, slot_key(3), 0.0f,
                                          t0 + 50ms),
              0.5f);
    // Minus zero is accepted as a scale and counts as zero.
    ui.set_motion_scale(-0.0f);
    EXPECT_EQ(AnimatedValue::value_toward(UiInternal::hooks(ui).find(panel), panel, slot_key(3), 0.0f,
                                          t0 + 50ms),
              0.0f);
}

}  // namespace
}  // namespace vorla
