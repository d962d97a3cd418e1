// Touch: snapping a finger onto a nearby target, who takes a pan, taps and caught fingers,
// press feedback and long presses, release velocity and the fling, two-finger and trackpad
// gestures, and selecting text with handles and the edit menu.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/touch_select_state.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;

// Radians in one degree; multiply by it to turn degrees into radians.
constexpr float degrees = std::numbers::pi_v<float> / 180.0f;

// Adds fingers to the scrolling window, along with short ways to the touch state that the tests
// read and sometimes write. Points are in scaled pixels, so tests with a scale multiply their
// positions first.
struct TouchWindow : ScrollWindow {
    using ScrollWindow::ScrollWindow;

    // Phase 0 puts a finger down, 1 moves it, 2 lifts it and 3 cancels it. The two leading zeros
    // mean that no force is given. The result is false when the Ui consumed the event and true
    // when it left it alone.
    bool finger(std::uint64_t id, Point p, std::uint8_t phase) {
        return send(InputEvent::Touch{0, 0.0f, id, p.x, p.y, phase});
    }
    bool down(std::uint64_t id, Point p) { return finger(id, p, 0); }
    bool drag(std::uint64_t id, Point p) { return finger(id, p, 1); }
    bool up(std::uint64_t id, Point p) { return finger(id, p, 2); }
    // No time passes between the two events, so this can never become a long press.
    void tap(Point p) {
        down(1, p);
        up(1, p);
    }
    TouchGesture gesture() { return static_cast<TouchGesture>(UiInternal::pointer(ui).touch_gesture); }
    TouchState& touch() { return UiInternal::touch_state(ui); }
    TouchSelection& selection() { return UiInternal::touch_select_state(ui); }
    // The first child of a container made by container(): its content.
    WidgetId content(WidgetId container) { return ui.children(container).front(); }
    // Reading events takes them out of the window, so a second call counts just the clicks made
    // since the first.
    std::size_t clicks_on(WidgetId id) {
        std::size_t n = 0;
        for (const UiEvent::Click& c : events_of<UiEvent::Click>()) n += c.widget == id;
        return n;
    }
};

// The button covers x 100 to 120, so a finger at 95 misses it by 5 pixels. With a reach of 44 it
// is moved to 101, one pixel inside the edge, and the lift clicks. With no reach, or with another
// finger already down, it stays where it landed and nothing is clicked.
TEST(Touch, SnapsALoneFingerOntoTheNearestTarget) {
    struct Case {
        const char* name;
        float reach;
        bool other_finger;
        bool clicks;
    };
    const Case cases[] = {
        {"5 px beside the button", 44.0f, false, true},
        {"snapping off", 0.0f, false, false},
        {"another finger down", 44.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchWindow w;
        const_cast<Theme&>(w.ui.theme()).metrics.touch_reach = c.reach;
        const WidgetId button = w.button(w.root, placed(100, 100, 20, 20));
        w.lay_out();
        if (c.other_finger) w.down(9, {500, 500});
        w.down(1, {95, 110});
        // Fingers are kept in the order they came down, so the last entry is finger 1 even when
        // finger 9 is down as well.
        const TouchFinger& finger = w.touch().fingers.back();
        EXPECT_EQ(finger.snapped, c.clicks ? (Point{101, 110}) : (Point{95, 110}));
        w.up(1, {95, 110});
        EXPECT_EQ(w.clicks_on(button), c.clicks ? 1u : 0u);
    }
}

// The popover lies at x 500, so the finger at (110, 110) is outside it and on top of the button.
// Dismissing uses the finger up: the button is neither pressed nor clicked.
TEST(Touch, AFingerThatDismissesAPopoverDoesNothingElse) {
    TouchWindow w;
    w.button(w.root, placed(100, 100, 40, 40));  // what the finger would press otherwise
    Style box;
    box.layout.size = StyleSize{StyleLength::px(100), StyleLength::px(100)};
    const WidgetId popover = w.ui.popup(StyleLength::px(500), StyleLength::px(0), box);
    w.lay_out();
    w.down(1, {110, 110});
    EXPECT_EQ(w.gesture(), TouchGesture::refused);
    w.up(1, {110, 110});
    // The events are read once and searched for both kinds, since reading removes them.
    const std::vector<UiEvent> events = w.events();
    bool dismissed = false;
    for (const UiEvent& e : events) {
        EXPECT_EQ(e.get<UiEvent::Click>(), nullptr);
        if (const auto* d = e.get<UiEvent::DismissPopup>()) dismissed = d->popup == popover;
    }
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(UiInternal::pointer(w.ui).pressed, WidgetId::none());
}

// A finger stays a possible tap for the first 8 logical pixels, which are 16 scaled ones at scale
// 2. Past that, the widget takes the pan if the movement runs clearly along its axis; otherwise a
// list around it scrolls, and with no list the finger is refused. Movement of (10, 5) goes to
// `pan_x`, but (10, -6) is too slanted and scrolls the list.
TEST(Touch, APendingFingerDecidesWhoTakesThePan) {
    struct Case {
        const char* name;
        float scale;
        bool pan_x;
        bool pan_y;
        bool in_list;
        Point movement;  // logical pixels
        TouchGesture becomes;
    };
    using G = TouchGesture;
    const Case cases[] = {
        {"within the slop", 1, true, false, true, {7.9f, 0}, G::tap_pending},
        {"past the slop", 1, true, false, true, {8.1f, 0}, G::widget_drag},
        {"within the slop at scale 2", 2, true, false, true, {7.9f, 0}, G::tap_pending},
        {"past it at scale 2", 2, true, false, true, {8.1f, 0}, G::widget_drag},
        {"diagonal: pan_x declines, the list scrolls", 1, true, false, true, {10, -6}, G::scrolling},
        {"mostly horizontal", 1, true, false, true, {10, 5}, G::widget_drag},
        {"mostly vertical to pan_y", 1, false, true, true, {5, 10}, G::widget_drag},
        {"vertical over pan_x: the list scrolls", 1, true, false, true, {0, -20}, G::scrolling},
        {"nothing takes it, nothing scrolls", 1, true, false, false, {0, 20}, G::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchWindow w(c.scale);
        const WidgetId list = w.column({0, 0, 300, 300}, 1000);
        Style style;
        style.pan_x = c.pan_x;
        style.pan_y = c.pan_y;
        // Clickable, so that the refused case can show that its lift makes no click.
        style.clickable = true;
        // Outside the list the panel stands at x 400 on the root, where nothing around it can
        // scroll.
        const WidgetId pan =
            w.panel(c.in_list ? w.content(list) : w.root, placed(c.in_list ? 50 : 400, 50, 100, 100, style));
        w.lay_out();
        const float s = c.scale;
        const Point start{100 * s, 100 * s};
        if (!c.in_list) {
            w.down(1, {450 * s, 100 * s});
        } else {
            w.down(1, start);
        }
        // The movement is added to the start that the Ui recorded, because snapping may have put
        // it somewhere else than under the finger.
        const Point from = w.touch().fingers.front().start_point;
        const Point to{from.x + c.movement.x * s, from.y + c.movement.y * s};
        // The event is consumed in every case, even while the finger is still within the slop.
        EXPECT_FALSE(w.drag(1, to));
        EXPECT_EQ(w.gesture(), c.becomes);
        const std::vector<UiEvent::WidgetDrag> drags = w.events_of<UiEvent::WidgetDrag>();
        if (c.becomes == G::widget_drag) {
            ASSERT_EQ(drags.size(), 1u);
            EXPECT_EQ(drags[0].widget, pan);
            EXPECT_EQ(drags[0].phase, 0);
            // The first report carries the whole way from the start, the slop included, and zeroes
            // the axis the widget does not pan. For (10, 5) over `pan_x` that is (10, 0).
            EXPECT_EQ(drags[0].movement, (Point{c.pan_x ? to.x - from.x : 0.0f,
                                                c.pan_y ? to.y - from.y : 0.0f}));
        } else {
            EXPECT_TRUE(drags.empty());
        }
        if (c.becomes == G::scrolling) {
            EXPECT_GT(w.offset(list).y, 0.0f);
        }
        w.up(1, to);
        if (c.becomes == G::refused) {
            EXPECT_EQ(w.clicks_on(pan), 0u);
            EXPECT_EQ(w.offset(list), (Point{}));
        }
        // Whatever the finger became, lifting the last one ends it.
        EXPECT_EQ(w.gesture(), G::idle);
    }
}

// Landing stops a fling at once, before it is known what the finger will do. Both cases look like
// a pending tap until the lift, and then the finger that stopped a fling clicks nothing, so
// catching a moving list does not open the row beneath.
TEST(Touch, ATapClicksUnlessItCaughtAFling) {
    for (const bool flinging : {false, true}) {
        SCOPED_TRACE(flinging);
        TouchWindow w;
        const WidgetId list = w.column({0, 0, 300, 300}, 1000);
        const WidgetId row = w.clickable(w.content(list), placed(0, 0, 300, 40));
        w.lay_out();
        // The fling is written in directly, which saves acting out a swipe and fixes its speed.
        if (flinging) w.touch().fling = Fling{list, list, {0, 2000}, w.clock};
        w.down(1, {150, 20});
        EXPECT_FALSE(w.touch().fling.has_value());
        EXPECT_EQ(w.gesture(), TouchGesture::tap_pending);
        w.up(1, {150, 20});
        EXPECT_EQ(w.clicks_on(row), flinging ? 0u : 1u);
    }
}

// Two movements are caught. A smooth scroll is dropped, leaving no pull to hold. A list springing
// back from past its end is taken hold of where it is, and the finger is marked as having caught
// it.
TEST(Touch, AFingerLandingHoldsAMovingList) {
    for (const bool springing : {false, true}) {
        SCOPED_TRACE(springing);
        TouchWindow w;
        const WidgetId list = w.column({0, 0, 300, 300}, 1000);
        w.lay_out();
        if (springing) {
            // The list is still at its top, so a step of -100 pulls it past the end. Letting go
            // starts the spring, and 20 ms later it is still on its way back.
            w.ui.touch_scroll_step(list, 0, -100);
            w.ui.release_overscroll();
            w.at(milliseconds(20));
        } else {
            w.ui.smooth_scroll_to(list, 0, 500);
            w.at(milliseconds(50));
            w.lay_out();
        }
        w.down(1, {150, 150});
        EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
        EXPECT_EQ(UiInternal::scroll_state(w.ui).overscroll.held, springing);
        EXPECT_EQ(w.touch().fingers.front().caught, springing);
    }
}

// The times add up from the landing: 99 ms shows nothing, 100 ms shows the press and 500 ms makes
// a long press. The delay before the pressed look keeps rows from flashing when a finger lands
// just to scroll.
TEST(Touch, ARestingFingerShowsThePressAndBecomesALongPress) {
    TouchWindow w;
    const WidgetId list = w.column({0, 0, 300, 300}, 1000);
    const WidgetId row = w.clickable(w.content(list), placed(0, 0, 300, 40));
    w.lay_out();
    w.down(1, {150, 20});
    w.at(milliseconds(99));
    w.lay_out();
    EXPECT_EQ(w.ui.pointer_state(row), 0);
    w.at(milliseconds(1));
    w.lay_out();
    EXPECT_EQ(w.ui.pointer_state(row), 2);
    w.at(milliseconds(400));
    w.lay_out();
    const std::vector<UiEvent::ContextMenu> menus = w.events_of<UiEvent::ContextMenu>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].widget, row);
    EXPECT_EQ(menus[0].point, (Point{150, 20}));
    // The long press has used the finger up, so the lift below does not click as well.
    EXPECT_EQ(w.gesture(), TouchGesture::refused);
    w.up(1, {150, 20});
    EXPECT_EQ(w.clicks_on(row), 0u);

    // A finger that moved 9 px shows no pressed look and makes no long press.
    w.down(1, {150, 20});
    // Nine pixels are past the slop of 8, so the finger is no longer a possible tap and neither
    // timer may act.
    w.drag(1, {150, 29});
    w.at(milliseconds(600));
    w.lay_out();
    EXPECT_EQ(w.ui.pointer_state(row), 0);
    EXPECT_TRUE(w.events_of<UiEvent::ContextMenu>().empty());
}

// Two samples 40 units and 40 ms apart give 1000 per second. The second case must not count the
// sample from 150 ms ago; from there to the last one it would be 640 units in 140 ms, about 4571.
// In the third the finger moved fast but then rested for 60 ms, so the speed is zero. One sample
// or none gives zero too.
TEST(Touch, ReleaseVelocityReadsTheLast100Milliseconds) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> samples;  // (ms before now, x)
        float velocity;
    };
    const Case cases[] = {
        {"two recent samples", {{50, 0}, {10, 40}}, 1000},
        {"samples over 100 ms old dropped", {{150, -500}, {50, 100}, {10, 140}}, 1000},
        {"rested 60 ms before lifting", {{90, 0}, {60, 50}}, 0},
        {"one sample", {{10, 0}}, 0},
        {"none", {}, 0},
    };
    // Just the distances from `now` matter, so any fixed time will do.
    const Instant now = Instant{} + std::chrono::hours(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PointerSample> samples;
        for (const auto& [ago, x] : c.samples) samples.push_back({now - milliseconds(ago), {x, 0}});
        EXPECT_NEAR(TouchTracker::release_velocity(samples, now).x, c.velocity, 0.01f);
        // Pruning uses the same window of 100 ms, so no sample it leaves behind may be older than
        // that.
        prune_pointer_samples(samples, now);
        for (const PointerSample& s : samples) EXPECT_LE(now - s.at, milliseconds(100));
    }
}

// A speed of 49 starts nothing and 51 starts a fling, so the limit lies between them. The second
// half then checks a single frame of the movement.
TEST(Touch, AFlingStartsAbove50PerSecondAndSlowsDown) {
    for (const float speed : {49.0f, 51.0f}) {
        SCOPED_TRACE(speed);
        TouchWindow w;
        const WidgetId list = w.column({0, 0, 300, 300}, 3000);
        w.lay_out();
        // Over 40 ms the finger covers `speed * 0.04` pixels: 1.96 for 49 and 2.04 for 51.
        const std::vector<PointerSample> samples{{w.clock - milliseconds(40), {0, speed * 0.04f}},
                                                 {w.clock, {0, 0}}};
        w.ui.start_fling(samples, list, list);
        ASSERT_EQ(w.touch().fling.has_value(), speed > 50.0f);
    }
    TouchWindow w;
    const WidgetId list = w.column({0, 0, 300, 300}, 3000);
    w.lay_out();
    w.ui.set_scroll_offset(list, 0, 500);
    w.touch().fling = Fling{list, list, {0, 1000}, w.clock};
    w.at(milliseconds(16));
    w.lay_out();
    // Speed falls by e every 0.325 s. After 16 ms it is 1000 × exp(-0.016 / 0.325), about 952, and
    // the way covered is 325 × (1 - 0.952), about 15.6. Moving at the full 1000 for the whole
    // frame would give 516.
    EXPECT_NEAR(w.offset(list).y, 515.6f, 0.1f);
    EXPECT_NEAR(w.touch().fling->velocity.y, 1000.0f * std::exp(-0.016f / 0.325f), 0.1f);
}

// A pull may be held on one list while a fling moves another. With no finger scrolling, nobody
// would ever let that pull go, so the fling's frame does, even when the frame has no time to move
// by. While a finger still scrolls, the pull stays held.
TEST(Touch, AFlingFrameLetsGoOfAPullNoScrollingFingerHolds) {
    struct Case {
        const char* name;
        bool last_step_now;  // the step moves nothing and only asks for a frame
        bool finger_scrolls;
        bool still_held;
    };
    const Case cases[] = {
        {"a moving fling", false, false, false},
        {"a fling with no time passed", true, false, false},
        {"a finger still scrolling", false, true, true},
    };
    for (const Case& c : cases) {
        TouchWindow w;
        const WidgetId list = w.column({0, 0, 300, 300}, 3000);
        const WidgetId other = w.column({400, 0, 300, 300}, 3000);
        w.lay_out();
        w.ui.set_scroll_offset(list, 0, 500);
        w.touch().fling = Fling{list, list, {0, 1000}, w.clock};
        // Without this the clock still stands at the fling's last step, and the time to move by is
        // zero.
        if (!c.last_step_now) w.at(milliseconds(16));
        UiInternal::scroll_state(w.ui).overscroll = Overscroll{other, true, {0, 40}, {}, {}, {}};
        if (c.finger_scrolls) UiInternal::pointer(w.ui).touch_gesture = PointerState::touch_scrolling;
        w.lay_out();
        ASSERT_TRUE(w.touch().fling.has_value()) << c.name;
        const Overscroll& pull = UiInternal::scroll_state(w.ui).overscroll;
        EXPECT_EQ(pull.held, c.still_held) << c.name;
        // The release is stamped with the current time, which is where the spring back starts
        // from.
        if (!c.still_held) {
            EXPECT_EQ(pull.released_at, w.clock) << c.name;
        }
    }
}

// The list stands at its top, so a fling of -5000 hits the end in its first frame and is over. The
// pull starts with a velocity of exactly 3000 the other way and is not held, since no finger is on
// it. With reduced motion there is no pull at all.
TEST(Touch, AFlingThatHitsAnEndBounces) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        TouchWindow w;
        const WidgetId list = w.column({0, 0, 300, 300}, 3000);
        w.ui.set_reduce_motion(reduced);
        w.lay_out();
        w.touch().fling = Fling{list, list, {0, -5000}, w.clock};
        w.at(milliseconds(16));
        w.lay_out();
        EXPECT_FALSE(w.touch().fling.has_value());
        const Overscroll& pull = UiInternal::scroll_state(w.ui).overscroll;
        if (reduced) {
            EXPECT_TRUE(pull.target.is_none());
        } else {
            EXPECT_EQ(pull.target, list);
            EXPECT_FALSE(pull.held);
            EXPECT_EQ(pull.velocity, (Point{0, 3000}));
        }
    }
}

// A custom widget that takes gestures and keeps what reaches it: the kind of each event, its
// point and its touch step.
struct Pad : CustomWidget {
    struct Seen {
        CustomInput kind;
        Point point;
        TouchStep step;
    };
    std::vector<Seen> seen;
    void paint(Painter&, const Rect&, const PaintContext&) override {}
    // Events without a pointer position keep the point at (0, 0). Returning false takes the event,
    // which this widget does for gestures alone.
    bool event(const InputEvent& event, EventContext& context) override {
        Point point;
        if (const auto* moved = event.get<InputEvent::PointerMoved>()) point = {moved->x, moved->y};
        seen.push_back({context.pointer_kind, point, context.touch});
        return context.pointer_kind != CustomInput::gesture;
    }
};

// The fingers land at (150, 150) and (250, 150). Moving the second one down by 50 moves the centre
// by half of that, hence the pan of (0, 25). As the widget takes its gestures, none may reach the
// program as a `UiEvent::Gesture`.
TEST(Touch, ACustomWidgetTakesItsGesturesFirst) {
    TouchWindow w;
    Style style;
    style.takes_gestures = true;
    const WidgetId pad = w.ui.custom(w.root, placed(100, 100, 200, 200, style), Pad{});
    w.lay_out();
    w.down(1, {150, 150});
    w.down(2, {250, 150});
    w.drag(2, {250, 200});
    // A reference into the widget that the Ui holds, read after all events have been sent.
    const std::vector<Pad::Seen>& seen = w.ui.custom_widget<Pad>(pad)->seen;
    std::vector<CustomInput> kinds;
    for (const Pad::Seen& s : seen) kinds.push_back(s.kind);
    // The first finger hovers and presses at once, until the second one comes.
    using K = CustomInput;
    // Coming as a gesture first ends the press: the release stands before the first gesture step,
    // so the widget never sees a press that stays open.
    ASSERT_EQ(kinds, (std::vector{K::hover_move, K::press, K::release, K::gesture, K::gesture}));
    EXPECT_EQ(seen[3].point, (Point{100, 50}));  // the centre, relative to the widget
    EXPECT_EQ(seen[3].step.phase, 0);
    EXPECT_EQ(seen[4].step.phase, 1);
    EXPECT_EQ(seen[4].step.pan, (Point{0, 25}));
    EXPECT_TRUE(w.events_of<UiEvent::Gesture>().empty());
}

// A window with a plain panel that takes gestures and covers (50, 50) to (450, 350), so the first
// two fingers land on it. Having no code of its own, it leaves the gestures to come out as
// `UiEvent::Gesture`.
struct GestureWindow : TouchWindow {
    WidgetId pad;
    GestureWindow() {
        Style style;
        style.takes_gestures = true;
        pad = clickable(root, placed(50, 50, 400, 300, style));
        lay_out();
    }
    std::vector<UiEvent::Gesture> gestures() { return events_of<UiEvent::Gesture>(); }
};

// The line between the fingers is 100 long and lies along x. The second finger then goes to a
// distance of 50 at the given angle, which halves the scale. The reported turn has the opposite
// sign and is kept within half a turn: 10 becomes -10, and 190 becomes -190, which is the same
// turn as 170.
TEST(Touch, TwoFingersOnAGestureTakerPinchAndTurn) {
    struct Case {
        const char* name;
        float turn;  // degrees the line between the fingers turns
        float reported;
    };
    const Case cases[] = {{"a + 190 degrees", 190, 170}, {"a + 10 degrees", 10, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GestureWindow w;
        w.down(1, {100, 100});
        EXPECT_EQ(w.gesture(), TouchGesture::pressed);
        EXPECT_FALSE(w.down(2, {200, 100}));
        // One read for both kinds of event, because the release and the start of the gesture come
        // from the same finger.
        const std::vector<UiEvent> events = w.events();
        std::vector<UiEvent::Gesture> started;
        bool released = false;
        for (const UiEvent& e : events) {
            if (const auto* g = e.get<UiEvent::Gesture>()) started.push_back(*g);
            released = released || e.get<UiEvent::PointerReleased>();
        }
        EXPECT_TRUE(released);  // the first finger's press ended
        ASSERT_EQ(started.size(), 1u);
        // The start stands at the centre of both fingers and carries neutral values: scale 1, no
        // pan and no rotation.
        EXPECT_EQ(started[0], (UiEvent::Gesture{w.pad, {150, 100}, 1.0f, {}, 0.0f, 0}));

        const float a = c.turn * degrees;
        w.drag(2, {100 + 50 * std::cos(a), 100 + 50 * std::sin(a)});
        std::vector<UiEvent::Gesture> moved = w.gestures();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].phase, 1);
        EXPECT_NEAR(moved[0].scale, 0.5f, 1e-4f);
        EXPECT_NEAR(moved[0].rotation, c.reported * degrees, 1e-4f);

        EXPECT_FALSE(w.down(3, {300, 300}));  // consumed, changes nothing
        EXPECT_FALSE(w.drag(3, {310, 300}));
        EXPECT_TRUE(w.gestures().empty());

        // Lifting either of the two ends the gesture. The end carries a scale of 1, not the last
        // one reported, and the finger left behind is refused, so it cannot start a press or a
        // scroll.
        EXPECT_FALSE(w.up(1, {100, 100}));
        moved = w.gestures();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].phase, 2);
        EXPECT_EQ(moved[0].scale, 1.0f);
        EXPECT_EQ(w.gesture(), TouchGesture::refused);
    }
}

TEST(Touch, LosingTheWindowFocusCancelsTheGesture) {
    GestureWindow w;
    w.down(1, {100, 100});
    w.down(2, {200, 100});
    w.drag(2, {200, 140});
    // Drops the events so far, so that just the end is read below.
    w.events();
    w.send(InputEvent::FocusLost{});
    const std::vector<UiEvent::Gesture> ended = w.gestures();
    ASSERT_EQ(ended.size(), 1u);
    // Phase 3 marks a cancelled gesture. Its point is the last centre, halfway between (100, 100)
    // and (200, 140), and the other values are neutral.
    EXPECT_EQ(ended[0], (UiEvent::Gesture{w.pad, {150, 120}, 1.0f, {}, 0.0f, 3}));
    EXPECT_TRUE(w.touch().fingers.empty());
    EXPECT_EQ(w.gesture(), TouchGesture::idle);
}

TEST(Touch, TrackpadPinchAndRotation) {
    GestureWindow w;
    EXPECT_TRUE(w.send(InputEvent::Pinch{0.5f, 2}));  // no gesture: ended phases are ignored
    EXPECT_TRUE(w.send(InputEvent::Rotate{0.5f, 3}));
    // Puts the pointer over the panel, since a trackpad gesture has no fingers to tell which
    // widget it is meant for.
    w.move(200, 200);
    EXPECT_FALSE(w.send(InputEvent::Pinch{-2.0f, 0}));
    std::vector<UiEvent::Gesture> steps = w.gestures();
    // One pinch event gives two steps: a start with neutral values, then the change itself. A
    // pinch of -2 would make the scale 1 - 2 = -1, so it is held at 0.01 to stay above zero.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].phase, 0);
    EXPECT_EQ(steps[0].scale, 1.0f);
    EXPECT_EQ(steps[1].phase, 1);
    EXPECT_NEAR(steps[1].scale, 0.01f, 1e-6f);

    EXPECT_FALSE(w.send(InputEvent::Pinch{std::numeric_limits<float>::quiet_NaN(), 1}));
    EXPECT_TRUE(w.gestures().empty());  // counts as 0: scale 1, nothing to send
    // The rotation joins the gesture that the pinch began, so no second start is sent, and its
    // value is passed on as it came.
    EXPECT_FALSE(w.send(InputEvent::Rotate{0.25f, 1}));
    steps = w.gestures();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].rotation, 0.25f);

    w.send(InputEvent::Rotate{0.0f, 2});
    EXPECT_TRUE(w.gestures().empty());  // the pinch is still on
    // The last of the two to end closes the gesture, with a single end step.
    w.send(InputEvent::Pinch{0.0f, 2});
    steps = w.gestures();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].phase, 2);
    EXPECT_FALSE(w.touch().trackpad.has_value());
}

TEST(Touch, BadFingersChangeNothing) {
    TouchWindow w;
    const WidgetId button = w.button(w.root, placed(100, 100, 40, 40));
    w.lay_out();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A position that is not finite is turned away before a finger is recorded, and so is the lift
    // of a finger that never came down. The true results show that these events were left alone.
    EXPECT_TRUE(w.down(1, {nan, 110}));
    EXPECT_TRUE(w.down(1, {110, std::numeric_limits<float>::infinity()}));
    EXPECT_TRUE(w.touch().fingers.empty());
    EXPECT_TRUE(w.up(5, {110, 110}));

    // A force counts only when finite, clamped to 0..1.
    w.send(InputEvent::Touch{1, 7.0f, 1, 110, 110, 0});
    // The force sent was 7, so this is the upper bound.
    EXPECT_EQ(UiInternal::pointer(w.ui).touch_force, 1.0f);
    // A NaN force resets the value to 0 and marks it as not known, but the finger itself goes on:
    // the lift below still clicks.
    w.send(InputEvent::Touch{1, nan, 1, 110, 110, 1});
    EXPECT_EQ(UiInternal::pointer(w.ui).touch_force, 0.0f);
    EXPECT_FALSE(w.touch().force_known);
    w.up(1, {110, 110});
    EXPECT_EQ(w.clicks_on(button), 1u);
}

// The finger moves by (30, 10) in 10 ms. The panel pans in x alone, so the end reports (30, 0),
// and a lift adds the speed of 30 / 0.01 = 3000 per second. A cancelled drag or a removed widget
// ends with phase 3 and no velocity, so nothing coasts on from it.
TEST(Touch, AWidgetDragEnds) {
    struct Case {
        const char* name;
        std::uint8_t lift_phase;  // 2 lifted, 3 cancelled, 255 the widget removed instead
        std::uint8_t ends_with;
        Point velocity;
    };
    const Case cases[] = {
        {"lifted", 2, 2, {3000, 0}},
        {"cancelled", 3, 3, {}},
        {"the widget removed", 255, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchWindow w;
        Style style;
        style.pan_x = true;
        const WidgetId slide = w.panel(w.root, placed(100, 100, 200, 100, style));
        w.lay_out();
        w.down(1, {150, 150});
        w.at(milliseconds(10));
        w.drag(1, {180, 160});
        EXPECT_EQ(w.gesture(), TouchGesture::widget_drag);
        // Drops the first report of the drag, leaving just its end to be read.
        w.events();
        if (c.lift_phase == 255) {
            w.ui.remove(slide);
            w.lay_out();
            // The finger is still on the glass when its widget goes, so it is refused instead of
            // becoming idle.
            EXPECT_EQ(w.gesture(), TouchGesture::refused);
        } else {
            w.finger(1, {180, 160}, c.lift_phase);
            EXPECT_EQ(w.gesture(), TouchGesture::idle);
        }
        const std::vector<UiEvent::WidgetDrag> drags = w.events_of<UiEvent::WidgetDrag>();
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(drags[0], (UiEvent::WidgetDrag{slide, c.ends_with, {30, 0}, c.velocity}));
    }
}

// A single-line text input under the root at (100, y), 200 × 30.
struct TextTouchWindow : TouchWindow {
    WidgetId input;
    // Built-in fonts are needed here because caret positions come from measured text.
    explicit TextTouchWindow(std::string_view text, float y = 200, Style style = {})
        : TouchWindow(1.0f, Fonts::with_builtin_fonts()) {
        // A password is made from plain text by its own constructor path. The style must say so
        // too, as it does here.
        FieldText field = style.password ? FieldText(FieldText::plain_from(text)) : FieldText(text);
        // The height is held by its bounds, so that the engine measures the text.
        style = placed(100, y, 200, 30, style);
        style.layout.size.height = StyleLength::automatic();
        style.layout.min_size.height = style.layout.max_size.height = StyleLength::px(30);
        input = add(root, TextInputContent{std::move(field)}, style);
        lay_out();
    }
    // The offset must have a place in a laid-out field; a missing one is not handled.
    CaretPoint caret(std::uint64_t offset) { return *UiInternal::point_of_offset(ui, input, offset); }
    // Where a handle of the caret at `offset` has its centre.
    Point handle(std::uint64_t offset) {
        const CaretPoint c = caret(offset);
        // The centre lies 11 pixels below the bottom of the caret.
        return {c.x, c.y + c.height + 11};
    }
    // Stands in for a selection made by touch: marking the input as selected is what makes the
    // layout show the menu, where `set_selection` alone does not say how the selection came about.
    void select(std::uint64_t a, std::uint64_t b) {
        ui.set_selection(input, a, b);
        selection().selected = input;
        lay_out();
    }
    // Gives an empty list when no menu is open, so it can be called in any state.
    std::vector<std::string> menu_texts() {
        std::vector<std::string> texts;
        if (!selection().menu) return texts;
        for (const auto& [button, action] : selection().menu->buttons)
            texts.emplace_back(ui.text(button));
        return texts;
    }
    // The anchor and the caret of the focused text. The anchor is empty when there is a caret but
    // no selection.
    std::pair<std::optional<std::uint64_t>, std::uint64_t> main() {
        return {UiInternal::focus_state(ui).anchor, UiInternal::focus_state(ui).caret};
    }
};

// A finger 22 pixels below the centre of the handle still grabs it and one at 24 does not, so the
// limit lies between them. The button is put right under the finger to show that a handle within
// reach wins over a widget that is hit directly.
TEST(TouchSelect, AFingerNearAHandleGrabsIt) {
    for (const float away : {22.0f, 24.0f}) {
        SCOPED_TRACE(away);
        TextTouchWindow w("hello world");
        const Point centre = w.handle(0);
        w.button(w.root, placed(centre.x - 20, centre.y + away - 10, 40, 20));
        w.lay_out();
        w.ui.set_selection(w.input, 0, 0);
        w.ui.show_caret_handle(w.input);
        w.down(1, {centre.x, centre.y + away});
        EXPECT_EQ(w.gesture() == TouchGesture::handle_drag, away == 22.0f);
    }
}

// The start handle of 0 to 5 is pulled to 8. It has passed the other end, so 5 becomes the anchor,
// 8 the caret, and the finger now holds the end handle. Going back onto 5 would leave nothing
// selected, so that step is ignored.
TEST(TouchSelect, DraggingAHandleSwapsButNeverCollapses) {
    TextTouchWindow w("hello world");
    w.select(0, 5);
    w.down(1, w.handle(0));
    ASSERT_EQ(w.gesture(), TouchGesture::handle_drag);
    w.drag(1, w.handle(8));  // the start handle past the end
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{5, 8}));
    EXPECT_EQ(w.selection().dragged, handle_end);
    w.drag(1, w.handle(5));  // onto the other end: nothing changes
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{5, 8}));
    w.up(1, w.handle(5));
    EXPECT_FALSE(w.selection().dragged.has_value());
    EXPECT_EQ(w.gesture(), TouchGesture::idle);
}

TEST(TouchSelect, AHandleHeldRightOfTheFieldExtendsEvery50Milliseconds) {
    TextTouchWindow w("one two three four five six seven eight nine ten eleven twelve");
    w.select(0, 3);
    const Point end = w.handle(3);
    w.down(1, end);
    // The field ends at x 300, so this is 10 pixels past its right edge.
    w.drag(1, {100 + 200 + 10, end.y});
    const std::uint64_t first = w.main().second;
    EXPECT_GT(first, 3u);
    w.lay_out();
    // A finger held still sends no events, so the Ui has to ask to be woken to go on extending.
    EXPECT_EQ(w.ui.next_wakeup(), w.clock + milliseconds(50));
    // As the text scrolls on, each frame extends the selection to what comes into view.
    UiInternal::scroll_state(w.ui).text_scroll_x.entry(w.input) = 120;
    w.at(milliseconds(50));
    w.lay_out();
    // The finger has not moved; the selection grew because other text now lies under the edge. The
    // anchor stays at 0.
    EXPECT_GT(w.main().second, first);
    EXPECT_EQ(w.main().first, 0u);
    EXPECT_EQ(w.ui.next_wakeup(), w.clock + milliseconds(50));
}

// The menu goes 48 pixels above the line. With the field at y 10 there is no room for that, so it
// goes 30 below the line, past the handles. Cut and Copy are left out when nothing is selected,
// and also for a password, whose text must not reach the clipboard.
TEST(TouchSelect, TheMenuSitsBesideTheSelection) {
    struct Case {
        const char* name;
        float field_y;
        bool password;
        std::uint64_t a;
        std::uint64_t b;
        bool above;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"a selection", 200, false, 0, 5, true, {"Cut", "Copy", "Paste", "Select all"}},
        {"near the top: below the handles", 10, false, 0, 5, false,
         {"Cut", "Copy", "Paste", "Select all"}},
        {"a password field", 200, true, 0, 5, true, {"Paste", "Select all"}},
        {"a lone caret", 200, false, 3, 3, true, {"Paste", "Select all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style style;
        style.password = c.password;
        TextTouchWindow w("hello world", c.field_y, style);
        if (c.a != c.b) {
            w.select(c.a, c.b);
        } else {
            // A lone caret gets a menu when its handle is shown and the menu has been opened, so
            // both are set by hand here.
            w.ui.set_selection(w.input, c.a, c.b);
            w.ui.show_caret_handle(w.input);
            w.selection().caret_menu_open = true;
            w.lay_out();
        }
        EXPECT_EQ(w.menu_texts(), c.texts);
        const std::optional<Rect> box = w.ui.rect(w.selection().menu->popup);
        ASSERT_TRUE(box.has_value());
        const CaretPoint caret = w.caret(c.a);
        EXPECT_NEAR(box->y, c.above ? caret.y - 48 : caret.y + caret.height + 30, 1.0f);
        // The menu lines up with the start of the selection.
        EXPECT_NEAR(box->x, caret.x, 1.0f);
        // A finger on a button presses it; the lift runs its command.
        const Rect first = *w.ui.rect(w.selection().menu->buttons.front().first);
        const Point on{first.x + 2, first.y + 2};
        EXPECT_EQ(w.ui.selection_menu_item_at(on), w.selection().menu->buttons.front().second);
    }
}

TEST(TouchSelect, ATapShowsTheCaretHandleForFourSeconds) {
    TextTouchWindow w("hello world");
    // The field covers y 200 to 230, so 215 is its middle.
    w.tap({w.caret(5).x, 215});
    const auto handle = w.ui.touch_caret_handle();
    ASSERT_TRUE(handle.has_value());
    EXPECT_EQ(handle->first, w.input);

    // Tapping the handle opens its menu, tapping it again closes it.
    const Point centre = w.handle(handle->second);
    // The handle is tapped twice at the same place. The flag changes at once, while the menu
    // itself is built or taken away by the next layout.
    for (const bool open : {true, false}) {
        w.tap(centre);
        EXPECT_EQ(w.selection().caret_menu_open, open);
        w.lay_out();
        EXPECT_EQ(w.selection().menu.has_value(), open);
    }
    // The clock has stood still since the first tap, so the handle is 3999 ms old here and 4001 ms
    // after the next step.
    w.at(milliseconds(3999));
    EXPECT_TRUE(w.ui.touch_caret_handle().has_value());
    w.at(milliseconds(2));
    EXPECT_FALSE(w.ui.touch_caret_handle().has_value());
}

// In this text "hello" covers 0 to 5, four spaces reach to 9 and the end is 14. Pressing at 2
// selects the word, and pressing at 7 just puts the caret there. A password is selected whole, 0
// to 14, so that the selection does not show where its words end.
TEST(TouchSelect, ALongPressSelectsAWordOrPlacesTheCaret) {
    struct Case {
        const char* name;
        bool password;
        std::uint64_t at;  // the offset pressed
        std::optional<std::uint64_t> anchor;
        std::uint64_t head;
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {"on a word", false, 2, 0, 5, {"Cut", "Copy", "Paste", "Select all"}},
        {"on spaces", false, 7, std::nullopt, 7, {"Paste", "Select all"}},
        {"in a password field", true, 2, 0, 14, {"Paste", "Select all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style style;
        style.password = c.password;
        TextTouchWindow w("hello    world", 200, style);
        // One pixel right of the caret position, so that the press falls on the character after
        // it.
        const Point p{w.caret(c.at).x + 1, 215};
        w.down(1, p);
        w.at(milliseconds(500));
        w.lay_out();
        // The first layout turns the resting finger into a long press; the second one works with
        // the selection that this made.
        w.lay_out();
        EXPECT_EQ(w.main(), (std::pair{c.anchor, c.head}));
        EXPECT_EQ(w.menu_texts(), c.menu);
        w.up(1, p);
    }
}

// Select all leaves a selection worth acting on, so the handles and the menu stay and the range
// becomes 0 to 11. After Copy the work is done and both go.
TEST(TouchSelect, MenuCommandsEndTouchSelectionButSelectAll) {
    for (const KeyAction action : {KeyAction::SelectAll, KeyAction::Copy}) {
        SCOPED_TRACE(action_value(action));
        TextTouchWindow w("hello world");
        w.select(0, 5);
        ASSERT_TRUE(w.selection().menu.has_value());
        w.ui.touch_edit_command(action_value(action));
        const bool keeps = action == KeyAction::SelectAll;
        EXPECT_EQ(w.selection().selected, keeps ? w.input : WidgetId::none());
        EXPECT_EQ(w.selection().menu.has_value(), keeps);
        if (keeps) {
            EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{0, 11}));
        }
    }
}

// The command runs on the lift, not on the landing, so sliding off the button before lifting calls
// it off. Select all moves the caret to 11; a lift 200 pixels lower leaves it at 5.
TEST(TouchSelect, ATapOnAMenuButtonRunsItsCommand) {
    for (const bool lifted_elsewhere : {false, true}) {
        SCOPED_TRACE(lifted_elsewhere);
        TextTouchWindow w("hello world");
        w.select(0, 5);
        ASSERT_TRUE(w.selection().menu.has_value());
        // These refer into the open menu, so they are read before the lift, which may change it.
        const auto& [button, action] = w.selection().menu->buttons.back();
        ASSERT_EQ(action, action_value(KeyAction::SelectAll));
        const Rect box = *w.ui.rect(button);
        const Point on{box.x + box.width / 2, box.y + box.height / 2};
        w.down(1, on);
        EXPECT_EQ(w.gesture(), TouchGesture::menu_press);
        w.up(1, lifted_elsewhere ? Point{on.x, on.y + 200} : on);
        EXPECT_EQ(w.main().second, lifted_elsewhere ? 5u : 11u);
    }
}

}  // namespace
}  // namespace vorla::testing
