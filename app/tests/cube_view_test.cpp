/*
 * Tests CubeView without drawing it: the quaternion helpers it turns with, its queue of face
 * turns, and the orientation that home, drags and gyro readings give it. Time is passed in as
 * instants counted from t0, so easing and queueing are checked without waiting. Queued turns wait
 * in turns() until a later queue_turn folds the ended ones into cube(), while target_state()
 * already includes them all. Drags change view(), whereas a gyro reading eases what
 * shown_orientation() returns and holds pointer input off until reset_view(). The last two tests
 * reach the view through a widget tree, as a custom node.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "app/cube_view/cube_view.hpp"
#include "app/scene/face_frame.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"

namespace tarvolen {
namespace {

using std::chrono::milliseconds;
using vorla::Instant;

using vorla::testing::t0;

// The sign of the four-component dot product tells whether b is the negated twin of a, in which
// case b is flipped before comparing. The identity with w = 1 thus matches w = -1.
void expect_near(const Quat& a, const Quat& b, float tolerance = 1e-5f) {
    // q and -q are the same orientation.
    const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tolerance);
    EXPECT_NEAR(a.y, sign * b.y, tolerance);
    EXPECT_NEAR(a.z, sign * b.z, tolerance);
    EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Takes w first, unlike Quat's braces, where w comes last.
CubeEvent::Gyro reading(float w, float x, float y, float z) {
    CubeEvent::Gyro g;
    g.w = w, g.x = x, g.y = y, g.z = z;
    return g;
}

vorla::EventContext at_scale(float scale) {
    vorla::EventContext context;
    context.scale_factor = scale;
    return context;
}

TEST(Quaternions, ProductAppliesTheRightFactorFirst) {
    // The turn about y comes first, then the tilt about x. Swapping the factors would flip the
    // sign of z, about -0.066, far outside the tolerance.
    const Quat tilt = Quat::axis_angle({1, 0, 0}, 25.78f * degree) *
                      Quat::axis_angle({0, 1, 0}, -34.38f * degree);
    expect_near(tilt, VIEW_TILT, 1e-4f);  // the angles are rounded
    // Under the tilt U is seen from above and F to the left of R.
    EXPECT_GT(VIEW_TILT.rotate({0, 1, 0}).z, 0.3f);
    // F lands at x = sin(-0.6), about -0.56, and R at cos(0.6), about 0.83; the tilt about x
    // changes neither.
    EXPECT_LT(VIEW_TILT.rotate({0, 0, 1}).x, VIEW_TILT.rotate({1, 0, 0}).x);

    struct Case {
        Vec3 from, to;
    };
    // Opposite vectors have a zero cross product and so name no axis by themselves; three of the
    // cases make rotation_between pick one.
    for (const Case c : {Case{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}},
                         {{0, 1, 0}, {0, -1, 0}}, {{0, 0, -1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}}})
        expect_near(rotation_between(c.from, c.to).rotate(c.from), c.to);
    EXPECT_EQ(rotation_between({0, 1, 0}, {0, 1, 0}), Quat{});
    // Compared exactly, as the home test below builds its expected view from this same half turn
    // about y. The tiny w is the float cosine of a quarter turn.
    EXPECT_EQ(rotation_between({0, 0, 1}, {0, 0, -1}), (Quat{0, 1, 0, -4.3711388e-08f}));

    const Quat a = Quat::axis_angle({0, 1, 0}, 0.2f), b = Quat::axis_angle({0, 1, 0}, 1.0f);
    expect_near(slerp(a, b, 0.5f), Quat::axis_angle({0, 1, 0}, 0.6f));
    // The short way round, whichever sign b has.
    expect_near(slerp(a, Quat{-b.x, -b.y, -b.z, -b.w}, 0.25f), Quat::axis_angle({0, 1, 0}, 0.4f));
    // With equal ends the angle between them is zero, where the usual slerp formula would divide
    // by sin(0).
    expect_near(slerp(a, a, 0.7f), a);
}

TEST(CubeViewQueue, TurnsFollowEachOtherAndSpeedUpWhileTheyLag) {
    CubeView view{CubeLook{}};
    view.queue_turn(TurnAmount::Clockwise, Face::R, t0);
    view.queue_turn(TurnAmount::Clockwise, Face::U, t0 + milliseconds(10));
    view.queue_turn(TurnAmount::Half, Face::F, t0 + milliseconds(20));
    ASSERT_EQ(view.turns().size(), 3u);
    struct Expected {
        Instant start;
        milliseconds duration;
    };
    // Each turn starts when the one before it ends. Queued at 0, 10 and 20 ms, they start 0, 100
    // and 200 ms late: a lag of 100 ms still leaves the full 110 ms, while at 200 ms even a half
    // turn gets only 45 ms.
    const Expected expected[] = {{t0, milliseconds(110)},
                                 {t0 + milliseconds(110), milliseconds(110)},
                                 {t0 + milliseconds(220), milliseconds(45)}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view.turns()[i].start, expected[i].start) << i;
        EXPECT_EQ(view.turns()[i].duration, expected[i].duration) << i;
    }
    // No turn had ended when the last one was queued, so nothing has been folded in yet; only
    // target_state() runs ahead.
    EXPECT_TRUE(view.cube().is_solved());
    EXPECT_EQ(view.target_state(),
              CubieCube::from_moves(parse_moves("R U F2").value()));

    // Long after: the ended turns join the cube and the new one starts now.
    const Instant later = t0 + std::chrono::seconds(5);
    // The three turns ended 265 ms after t0. With the queue empty again there is no lag, so the
    // new turn gets the full duration, and cube() does not hold it yet.
    view.queue_turn(TurnAmount::CounterClockwise, Face::D, later);
    ASSERT_EQ(view.turns().size(), 1u);
    EXPECT_EQ(view.turns()[0].start, later);
    EXPECT_EQ(view.turns()[0].duration, milliseconds(110));
    EXPECT_EQ(view.cube(), CubieCube::from_moves(parse_moves("R U F2").value()));
}

TEST(CubeViewQueue, LogoTurnsCountQuarterTurnsOfU) {
    CubeView view{CubeLook{}};
    Instant at = t0;
    const auto queue = [&](TurnAmount amount, Face face) {
        view.queue_turn(amount, face, at);
        // A second between turns lets each one end before the next is queued, which is the moment
        // it is folded and counted.
        at += std::chrono::seconds(1);
    };
    for (int i = 0; i < 3; ++i) queue(TurnAmount::Clockwise, Face::U);
    queue(TurnAmount::Clockwise, Face::R);  // folds the three U turns
    EXPECT_EQ(view.logo_turns(), 3);
    queue(TurnAmount::Half, Face::U);
    queue(TurnAmount::Clockwise, Face::D);  // folds U2
    // 3 + 2 = 5 quarter turns count as 1, since four bring the logo back to where it was.
    EXPECT_EQ(view.logo_turns(), 1);

    const CubieCube state = CubieCube::from_moves(parse_moves("F B").value());
    view.show_state(state);
    EXPECT_EQ(view.cube(), state);
    // show_state drops the D turn that was still queued instead of folding it in, and leaves the
    // logo's count alone.
    EXPECT_TRUE(view.turns().empty());
    EXPECT_EQ(view.logo_turns(), 1);
    EXPECT_EQ(view.target_state(), state);
}

TEST(CubeViewLook, ANewSceneOnlyForADifferentLook) {
    CubeView view{CubeLook{}};
    // The address shows whether the scene was rebuilt; comparing contents could not tell a kept
    // scene from an equal new one.
    const CubeScene* before = &view.scene();
    view.set_look(CubeLook{});
    EXPECT_EQ(&view.scene(), before);

    CubeLook gap;
    gap.set_color(ColorTarget::Gap, {0.2f, 0.2f, 0.2f, 1});
    view.set_look(gap);
    EXPECT_NE(&view.scene(), before);
    EXPECT_EQ(view.scene().look, gap);
}

TEST(CubeViewOrientation, HomeAndFaceDown) {
    CubeView view{CubeLook{}};
    view.set_home(Face::U, Face::F);
    EXPECT_EQ(view.view(), VIEW_TILT);
    EXPECT_EQ(view.home(), VIEW_TILT);

    view.set_home(Face::U, Face::B);
    // The half turn stands on the right so that it acts on the cube before the tilt; on the left
    // it would turn the tilt round as well.
    const Quat behind = VIEW_TILT * Quat{0, 1, 0, -4.3711388e-08f};
    EXPECT_EQ(view.home(), behind);
    EXPECT_EQ(view.view(), behind);

    // Any other pair: up goes up and front comes to the front, under the tilt.
    view.set_home(Face::R, Face::D);
    // The conjugate undoes a unit quaternion's rotation, so multiplying by it on the left leaves
    // only the turn made before the tilt.
    const Quat untilted = VIEW_TILT.conjugate() * view.home();
    expect_near(untilted.rotate(face_vector(Face::R)), {0, 1, 0});
    expect_near(untilted.rotate(face_vector(Face::D)), {0, 0, 1});

    // Home still has R up at this point, yet D down gives the plain tilt: the result does not
    // build on home.
    view.put_face_down(Face::D);
    EXPECT_EQ(view.view(), VIEW_TILT);
    view.put_face_down(Face::U);
    expect_near((VIEW_TILT.conjugate() * view.view()).rotate({0, 1, 0}), {0, -1, 0});
    view.put_face_down(Face::L);
    expect_near((VIEW_TILT.conjugate() * view.view()).rotate({-1, 0, 0}), {0, -1, 0});

    view.reset_view();
    EXPECT_EQ(view.view(), view.home());
}

TEST(CubeViewDrag, TurnsFromTheStartViewWhateverTheSteps) {
    struct Case {
        float scale;
        std::vector<float> xs;  // pointer x of the drag events after a press at 10
        float radians;
    };
    // A hundredth of a radian per logical pixel: 100 pixels give 1 rad at scale 1, and 0.5 rad at
    // scale 2. The turn is taken from the press position and the view at that moment, so the
    // detours through 47 and 3 leave no trace.
    for (const Case& c : {Case{1, {110}, 1.0f}, Case{1, {12, 47, 3, 80, 110}, 1.0f},
                          Case{2, {60, 110}, 0.5f}}) {
        CubeView view{CubeLook{}};
        const vorla::EventContext context = at_scale(c.scale);
        // on_event returns false for an event it has used and true for one it leaves alone.
        EXPECT_FALSE(view.on_event({PointerInput::press, 10, 20}, context));
        EXPECT_TRUE(view.dragging());
        for (float x : c.xs) EXPECT_FALSE(view.on_event({PointerInput::drag, x, 20}, context));
        expect_near(view.view(), Quat::axis_angle({0, 1, 0}, c.radians) * VIEW_TILT);
        EXPECT_EQ(view.cursor(0, 0), 4);
        EXPECT_FALSE(view.on_event({PointerInput::release, 110, 20}, context));
        EXPECT_FALSE(view.dragging());
        EXPECT_EQ(view.cursor(0, 0), 0);
    }

    // Right brings the front to the right, down brings the top towards the viewer.
    CubeView view{CubeLook{}};
    view.reset_view();
    view.on_event({PointerInput::press, 0, 0}, at_scale(1));
    view.on_event({PointerInput::drag, 50, 0}, at_scale(1));
    // The view is the drag's turn times the tilt, so the conjugate on the right leaves the drag
    // alone. 50 pixels are 0.5 rad, and sin(0.5) is about 0.48.
    EXPECT_GT((view.view() * VIEW_TILT.conjugate()).rotate({0, 0, 1}).x, 0.4f);
    // Back at x = 0 the sideways part is gone, because only the offset from the press counts; what
    // remains is 50 pixels down.
    view.on_event({PointerInput::drag, 0, 50}, at_scale(1));
    EXPECT_GT((view.view() * VIEW_TILT.conjugate()).rotate({0, 1, 0}).z, 0.4f);
}

TEST(CubeViewDrag, EventsItLeavesAlone) {
    CubeView view{CubeLook{}};
    const vorla::EventContext context = at_scale(1);
    EXPECT_TRUE(view.on_event({PointerInput::drag, 5, 5}, context));  // no drag under way
    EXPECT_TRUE(view.on_event({1, 5, 5}, context));                   // another kind
    EXPECT_EQ(view.view(), VIEW_TILT);

    // A position that is not a number turns nothing.
    view.on_event({PointerInput::press, 0, 0}, context);
    EXPECT_TRUE(view.on_event({PointerInput::drag, std::nanf(""), 0}, context));
    // Ten pixels over a scale of 0 would be an infinite angle, so the event has to be refused
    // before it reaches the view.
    EXPECT_TRUE(view.on_event({PointerInput::drag, 10, 0}, at_scale(0)));
    EXPECT_EQ(view.view(), VIEW_TILT);
}

TEST(CubeViewGyro, FirstReadingCountsAsHome) {
    CubeView view{CubeLook{}};
    // Drag away from home first.
    view.on_event({PointerInput::press, 0, 0}, at_scale(1));
    view.on_event({PointerInput::drag, 70, 30}, at_scale(1));
    const Quat dragged = view.view();

    const float s = std::sqrt(0.5f);
    view.set_gyro_orientation(reading(s, s, 0, 0), t0);  // any way the cube lies
    EXPECT_TRUE(view.gyro_active());
    // The shown orientation eases from the dragged view to home within 80 ms. An instant before
    // the reading gives the starting view, not one extrapolated backwards.
    expect_near(view.shown_orientation(t0), dragged);
    expect_near(view.shown_orientation(t0 + milliseconds(80)), view.home());
    expect_near(view.shown_orientation(t0 - milliseconds(5)), dragged);

    // While the gyro drives the view, pointer events are left alone, and a drag already
    // under way hangs until its release.
    EXPECT_TRUE(view.on_event({PointerInput::drag, 0, 0}, at_scale(1)));
    EXPECT_TRUE(view.on_event({PointerInput::press, 0, 0}, at_scale(1)));
    EXPECT_EQ(view.view(), dragged);

    // Resetting is what hands the view back from the gyro.
    view.reset_view();
    EXPECT_FALSE(view.gyro_active());
    EXPECT_EQ(view.view(), view.home());
}

TEST(CubeViewGyro, LaterReadingsTurnByTheCubesTurnInSceneAxes) {
    // A quaternion holds half its angle, so 0.3 here makes a turn of 0.6 rad.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    struct Case {
        CubeEvent::Gyro turned;  // a turn of 0.6 rad about one of the cube's own axes
        Vec3 scene_axis;
    };
    // The cube's x axis is the scene's x, its y is the scene's -z and its z is the scene's y.
    for (const Case& k : {Case{reading(c, s, 0, 0), {1, 0, 0}},
                          Case{reading(c, 0, s, 0), {0, 0, -1}},
                          Case{reading(c, 0, 0, s), {0, 1, 0}}}) {
        CubeView view{CubeLook{}};
        // The first reading only sets the reference that later ones are measured from. The second
        // comes at 100 ms, after the first easing has ended, and its own ends at 180 ms.
        view.set_gyro_orientation(reading(1, 0, 0, 0), t0);
        view.set_gyro_orientation(k.turned, t0 + milliseconds(100));
        expect_near(view.shown_orientation(t0 + milliseconds(180)),
                    view.home() * Quat::axis_angle(k.scene_axis, 0.6f));
    }
}

TEST(CubeViewGyro, AReadingMidwayEasesOnFromWhereTheViewIs) {
    CubeView view{CubeLook{}};
    view.on_event({PointerInput::press, 0, 0}, at_scale(1));
    view.on_event({PointerInput::drag, 120, -40}, at_scale(1));
    view.on_event({PointerInput::release, 120, -40}, at_scale(1));
    const Quat dragged = view.view();
    view.set_gyro_orientation(reading(1, 0, 0, 0), t0);
    const Instant midway = t0 + milliseconds(40);
    const Quat halfway = slerp(dragged, view.home(), 0.5f);
    expect_near(view.shown_orientation(midway), halfway);
    // The new easing must start from the orientation shown at this instant. Starting from the old
    // target or from the dragged view would make the cube jump.
    view.set_gyro_orientation(reading(std::cos(0.5f), 0, 0, std::sin(0.5f)), midway);
    expect_near(view.shown_orientation(midway), halfway);
    expect_near(view.shown_orientation(midway + milliseconds(80)),
                view.home() * Quat::axis_angle({0, 1, 0}, 1.0f));
}

TEST(CubeViewGyro, ABrokenReadingChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A zero quaternion has no direction to normalise, and one component that is not finite would
    // spoil the rest. Such a reading must neither switch the gyro on nor, midway through an
    // easing, change its target.
    for (const CubeEvent::Gyro& bad : {reading(0, 0, 0, 0), reading(nan, 0, 0, 0),
                                       reading(1, inf, 0, 0), reading(1, 0, 0, -inf)}) {
        CubeView view{CubeLook{}};
        view.set_gyro_orientation(bad, t0);
        EXPECT_FALSE(view.gyro_active());

        view.set_gyro_orientation(reading(1, 0, 0, 0), t0);
        view.set_gyro_orientation(bad, t0 + milliseconds(40));
        expect_near(view.shown_orientation(t0 + milliseconds(200)), view.home());
    }
}

TEST(CubeViewWidget, LivesInItsWidgetNode) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(vorla::Style{});
    const vorla::WidgetId id = ui.custom(root, vorla::Style{}, CubeView{CubeLook{}});
    built_cube_view(ui, id).queue_turn(TurnAmount::Clockwise, Face::R, t0);
    // The second lookup finds the turn queued through the first, so both reach the view stored in
    // the node, not a copy.
    EXPECT_EQ(built_cube_view(ui, id).turns().size(), 1u);

    EXPECT_DEATH(built_cube_view(ui, std::nullopt), ::testing::HasSubstr("the cube view is built"));
    EXPECT_DEATH(built_cube_view(ui, root), ::testing::HasSubstr("the cube view is a CubeView"));
}

TEST(CubeViewWidget, APrimaryDragThroughTheUiTurnsTheView) {
    using vorla::InputEvent;
    vorla::Ui ui{vorla::Fonts()};
    vorla::Style fixed;
    fixed.layout.size = vorla::StyleSize{vorla::StyleLength::px(400), vorla::StyleLength::px(300)};
    const vorla::WidgetId root = ui.set_root(fixed);
    const vorla::WidgetId id = ui.custom(root, fixed, CubeView{CubeLook{}});
    ui.set_frame_instant(t0);
    (void)ui.layout(400, 300);
    CubeView& view = built_cube_view(ui, id);

    ui.handle_event(InputEvent::PointerMoved{10, 20});
    EXPECT_FALSE(view.dragging());  // hovering is not dragging
    EXPECT_FALSE(ui.handle_event(InputEvent::PointerButton{true, 1}));
    EXPECT_FALSE(view.dragging());  // nor is a right press
    // A button event carries no position, so the press counts from the last pointer move, at x =
    // 10. The move to 110 is then 100 pixels, or 1 rad.
    EXPECT_FALSE(ui.handle_event(InputEvent::PointerButton{true, 0}));
    EXPECT_TRUE(view.dragging());
    ui.handle_event(InputEvent::PointerMoved{110, 20});
    expect_near(view.view(), Quat::axis_angle({0, 1, 0}, 1.0f) * VIEW_TILT);
    ui.handle_event(InputEvent::PointerButton{false, 0});
    EXPECT_FALSE(view.dragging());
}

}  // namespace
}  // namespace tarvolen
