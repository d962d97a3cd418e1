// Control motion: hover and press amounts moved by the frame upkeep when the pointer's
// targets change, with the theme's durations, reduced motion, motion off and widgets not laid
// out yet; and the tint the amounts give.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/control_tint.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::InputWindow;
using testing::placed;

// Finds the hover and press record that the frame upkeep keeps under slot 0 of the widget's hooks.
// It is null both when the widget has no hook list and when the list holds no such record, and the
// tests read null as "at rest". In its points x is the hover amount and y the press amount.
const AnimatedPoint* control_record(Ui& ui, WidgetId id) {
    HookList* list = UiInternal::hooks(ui).find(id);
    return list ? AnimatedPoint::find(*list, id, slot_key(0)) : nullptr;
}

// The control motion's record heads for `to` over `duration`.
void expect_motion(const AnimatedPoint* record, std::chrono::milliseconds duration, Point to,
                   const char* name) {
    // A failed ASSERT leaves only this helper, not the test that called it, so callers that go on
    // to use the record check it for null again.
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->animation.tween.duration, duration) << name;
    EXPECT_EQ(record->animation.tween.to, to) << name;
}

void expect_color(Rgba got, Rgba want, const char* name) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << name;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << name;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << name;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << name;
}

TEST(ControlMotion, HoverInAndOutTakeTheThemesDurations) {
    struct Case {
        const char* name;
        bool reduce_motion;
        std::chrono::milliseconds in;
        std::chrono::milliseconds out;
    };
    // Reduced motion shortens only the way out, from 150 ms to 100 ms; the way in takes 100 ms in
    // both cases.
    const Case cases[] = {{"normal", false, 100ms, 150ms}, {"reduced motion", true, 100ms, 100ms}};
    for (const Case& c : cases) {
        InputWindow w;
        w.ui.set_reduce_motion(c.reduce_motion);
        const WidgetId button = w.button(w.root, placed(10, 10, 100, 30));
        w.lay_out();

        w.move(20, 20);
        w.lay_out();
        const AnimatedPoint* hover = control_record(w.ui, button);
        expect_motion(hover, c.in, Point{1, 0}, c.name);
        if (!hover) continue;
        // Kept as a copy, so the comparison below still means something if the upkeep rewrites the
        // record in place.
        const Instant started = hover->animation.tween.start;

        // An unchanged pointer starts nothing new.
        w.at(30ms);
        w.lay_out();
        // A tween begun again in this layout would carry the later instant as its start.
        EXPECT_EQ(control_record(w.ui, button)->animation.tween.start, started) << c.name;

        w.move(500, 500);
        w.lay_out();
        const AnimatedPoint* leave = control_record(w.ui, button);
        expect_motion(leave, c.out, Point{0, 0}, c.name);
        if (!leave) continue;
        EXPECT_NEAR(leave->animation.tween.from.x, hover->animation.tween.value_at(w.clock).x,
                    1e-6f)
            << c.name;

        // Back at rest the record goes.
        w.at(200ms);
        // The way out began at the 30 ms step and takes at most 150 ms, so by now it is over in
        // both cases.
        w.lay_out();
        EXPECT_EQ(control_record(w.ui, button), nullptr) << c.name;
    }
}

TEST(ControlMotion, ControlsWithoutARectOrWithMotionOffJump) {
    struct Case {
        const char* name;
        bool motion_off;
        bool laid_out;
    };
    const Case cases[] = {{"motion off", true, true}, {"no rect yet", false, false}};
    // Both cases jump for different reasons: one control's style turns motion off, the other has
    // no rect when the upkeep first meets it hovered.
    for (const Case& c : cases) {
        InputWindow w;
        Style style = placed(10, 10, 100, 30);
        style.motion_off = c.motion_off;
        WidgetId button = w.button(w.root, style);
        if (c.laid_out) w.lay_out();
        // Written straight into the pointer state, because a control without a rect can't be found
        // by moving the pointer over it.
        UiInternal::pointer(w.ui).hovered = button;
        w.lay_out();
        const AnimatedPoint* record = control_record(w.ui, button);
        // A jump still leaves a record, since the control isn't at rest: the record is idle and
        // its last target is already full hover.
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_TRUE(record->animation.idle()) << c.name;
        EXPECT_EQ(record->last_target, (Point{1, 0})) << c.name;
    }
}

// The point (20, 20) lies in inner, card and row, but not in other, which starts at x = 500. Inner
// and card get records. Row is on the same chain and clickable, yet gets none because its style
// asks for no hover feedback.
TEST(ControlMotion, OnlyControlsAlongTheChangedChainsMove) {
    InputWindow w;
    Style quiet = placed(0, 0, 400, 300);
    quiet.clickable = true;
    quiet.no_hover_feedback = true;
    const WidgetId row = w.panel(w.root, quiet);
    const WidgetId card = w.clickable(row, placed(0, 0, 200, 100));
    const WidgetId inner = w.button(card, placed(10, 10, 50, 20));
    const WidgetId other = w.button(w.root, placed(500, 10, 50, 20));
    w.lay_out();

    w.move(20, 20);
    w.lay_out();
    EXPECT_NE(control_record(w.ui, inner), nullptr);
    EXPECT_NE(control_record(w.ui, card), nullptr);
    EXPECT_EQ(control_record(w.ui, row), nullptr);
    EXPECT_EQ(control_record(w.ui, other), nullptr);
}

TEST(ControlMotion, APressMidHoverRisesFromTheCurrentAmounts) {
    InputWindow w;
    const WidgetId button = w.button(w.root, placed(10, 10, 100, 30));
    w.lay_out();
    w.move(20, 20);
    w.lay_out();
    // Worked out before the clock moves and before the press gives the record a new target;
    // afterwards the hover tween may no longer be there to ask.
    const Point halfway = control_record(w.ui, button)->animation.tween.value_at(w.clock + 40ms);
    w.at(40ms);
    w.press();
    w.lay_out();
    const AnimatedPoint* press = control_record(w.ui, button);
    expect_motion(press, 100ms, Point{1, 1}, "press");
    ASSERT_NE(press, nullptr);
    // The press starts a new tween for both amounts at once: hover goes on from where it stood
    // after 40 ms, while press rises from 0.
    EXPECT_NEAR(press->animation.tween.from.x, halfway.x, 1e-6f);
    EXPECT_EQ(press->animation.tween.from.y, 0.0f);
}

TEST(ControlMotion, RemovingTheHoveredControlLeavesNothingToWalk) {
    InputWindow w;
    const WidgetId card = w.clickable(w.root, placed(0, 0, 200, 100));
    const WidgetId button = w.button(card, placed(10, 10, 50, 20));
    w.lay_out();
    w.move(20, 20);
    w.press();
    w.lay_out();
    // Takes the hovered and pressed button away along with its parent, while the pointer state of
    // the last frame may still name both.
    w.ui.remove(card);
    w.lay_out();
    EXPECT_FALSE(w.ui.contains(button));
    // An empty snapshot holds no ids, so the next upkeep has no chain of removed widgets to
    // follow.
    EXPECT_EQ(UiInternal::pointer(w.ui).last_frame, InteractionSnapshot{});
}

TEST(ControlTint, OverlaysMixByTheHoverAndPressAmounts) {
    const Rgba base{0.2f, 0.4f, 0.6f, 1.0f};
    const Rgba clear{};
    const Rgba white8{1, 1, 1, 0.08f};
    const Rgba black20{0, 0, 0, 0.2f};
    struct Case {
        const char* name;
        Rgba base;
        bool hovered;
        bool pressed;
        std::optional<Rgba> hover;
        Rgba want;
    };
    // With the overlays set below, full hover turns the base (0.2, 0.4, 0.6) into 0.92 of itself
    // plus 0.08: (0.264, 0.448, 0.632). A press takes 0.8 of the base, (0.16, 0.32, 0.48), and the
    // given hover colour has no part in it although the button is hovered too.
    const Case cases[] = {
        {"at rest", base, false, false, std::nullopt, base},
        {"full hover", base, true, false, std::nullopt, lay_over(base, white8)},
        {"transparent base", clear, true, false, std::nullopt, white8},
        {"given hover colour", base, true, false, Rgba{0, 1, 0, 1}, Rgba{0, 1, 0, 1}},
        {"press over the base", base, true, true, Rgba{0, 1, 0, 1}, lay_over(base, black20)},
    };
    for (const Case& c : cases) {
        InputWindow w;
        Theme theme = Theme::default_theme();
        // Fixed overlays keep the expected colours independent of the default palette.
        theme.palette.hover_overlay = white8;
        theme.palette.pressed_overlay = black20;
        w.ui.set_theme(theme);
        const WidgetId button = w.button(w.root, placed(10, 10, 100, 30));
        w.lay_out();
        if (c.hovered) UiInternal::pointer(w.ui).hovered = button;
        if (c.pressed) UiInternal::pointer(w.ui).pressed = button;
        // Read before the upkeep has seen the change: the targets show at once.
        expect_color(UiInternal::control_tint(w.ui, button, c.base, c.hover), c.want, c.name);
    }
}

TEST(ControlTint, ColourArithmetic) {
    const Rgba red{1, 0, 0, 1};
    const Rgba blue{0, 0, 1, 1};
    const Rgba half_blue{0, 0, 1, 0.5f};
    struct Case {
        const char* name;
        Rgba got;
        Rgba want;
    };
    // Colours go in and come out unpremultiplied, but mix weighted by their alpha. Halfway from
    // red to a clear green, the alpha is 0.5 and the red share 0.5, so dividing gives full red
    // again and the green adds nothing. When the resulting alpha is 0 the answer is all zeros, not
    // a division by 0, and amounts outside 0 to 1 are held to the nearer end.
    const Case cases[] = {
        {"half overlay", lay_over(red, half_blue), Rgba{0.5f, 0, 0.5f, 1}},
        {"overlay on nothing", lay_over(Rgba{}, half_blue), half_blue},
        {"nothing over nothing", lay_over(Rgba{0.3f, 0.3f, 0.3f, 0}, Rgba{1, 1, 1, 0}), Rgba{}},
        {"mix halfway", mix_premultiplied(red, blue, 0.5f), Rgba{0.5f, 0, 0.5f, 1}},
        {"mix toward clear keeps the colour", mix_premultiplied(red, Rgba{0, 1, 0, 0}, 0.5f),
         Rgba{1, 0, 0, 0.5f}},
        {"mix below 0", mix_premultiplied(red, blue, -1), red},
        {"mix past 1", mix_premultiplied(red, blue, 2), blue},
        {"mix of clear ends", mix_premultiplied(Rgba{1, 0, 0, 0}, Rgba{0, 1, 0, 0}, 0.5f), Rgba{}},
    };
    for (const Case& c : cases) expect_color(c.got, c.want, c.name);
}

}  // namespace
}  // namespace vorla
