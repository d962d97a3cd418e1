/*
 * Checks easing curves, tweens, springs and the Animation that holds either of the last two, by
 * asking for values at chosen instants. A value is worked out from the stored start and the
 * instant asked about, not by stepping through frames, so a test can look seconds ahead in one
 * call. Retargeting to a new value stores a new start, taken from where the animation stands.
 */
#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/tests/test_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using namespace std::chrono_literals;

using testing::t0;

TEST(Easing, HalfWayValues) {
    EXPECT_EQ(ease(Easing::linear, 0.5f), 0.5f);
    EXPECT_EQ(ease(Easing::cubic_in_out, 0.5f), 0.5f);
    // 0.5³ = 0.125; cubic_out mirrors it as 1 − 0.125 = 0.875.
    EXPECT_EQ(ease(Easing::cubic_in, 0.5f), 0.125f);
    EXPECT_EQ(ease(Easing::cubic_out, 0.5f), 0.875f);
}

TEST(Tween, ZeroDurationBeforeStartAndEnd) {
    const Tween zero{t0, 0ns, Easing::linear, 1.0f, 5.0f};
    // With no duration the tween is over at its own start and gives the end value 5, not 1.
    EXPECT_TRUE(zero.finished_at(t0));
    EXPECT_EQ(zero.value_at(t0), 5.0f);

    const Tween2 move{t0, 200ms, Easing::linear, {0, 0}, {10, 20}};
    EXPECT_EQ(move.value_at(t0 - 1s), (Point{0, 0}));
    EXPECT_EQ(move.value_at(t0 + 100ms), (Point{5, 10}));
    EXPECT_FALSE(move.finished_at(t0 + 199ms));
    EXPECT_TRUE(move.finished_at(t0 + 200ms));
    EXPECT_EQ(move.value_at(t0 + 1s), (Point{10, 20}));
}

// A spring of one number. The displacement is measured from the target, which keeps its default
// unless a test sets it.
SpringState spring_of(float stiffness, float damping, float x0, float v0) {
    SpringState s;
    s.start = t0;
    s.stiffness = stiffness;
    s.damping = damping;
    s.displacement[0] = x0;
    s.velocity[0] = v0;
    return s;
}

TEST(Spring, DampingFormsNearCritical) {
    // At ζ = 1 the critical form gives x = (x0 + (v0 + ωx0) t) e^(−ωt); at 19.9 the
    // underdamped form crosses zero, which the critical one never does from rest.
    const auto at = [](float damping, std::chrono::nanoseconds t) {
        return spring_of(100.0f, damping, 1.0f, 0.0f).step(t0 + t).displacement[0];
    };
    // With stiffness 100, ω = √100 = 10 and critical damping is 2 × 10 = 20, so 2 / e ≈ 0.736 is
    // expected. A damping of 19.999 is near enough to use the critical form; 19.9 is not.
    const float t = 0.1f;
    const float critical = (1.0f + 10.0f * t) * std::exp(-10.0f * t);
    EXPECT_FLOAT_EQ(at(20.0f, 100ms), critical);
    EXPECT_FLOAT_EQ(at(19.999f, 100ms), critical);
    EXPECT_NE(at(19.9f, 100ms), critical);
    EXPECT_GT(at(20.0f, 2s), 0.0f);
    // Overdamped: never crosses, slower than critical.
    EXPECT_GT(at(40.0f, 100ms), critical);
}

TEST(Spring, SettleBoundsOfANumber) {
    Animation a;
    a.state = Animation::State::spring;
    // Settling needs both displacement and velocity to be small, and the value then snaps to the
    // target 3. Raising the velocity from 0.009 to 0.0101 undoes that, and the value is 3 + 0.0009
    // again.
    a.spring = spring_of(100.0f, 20.0f, 0.0009f, 0.009f);
    a.spring.target[0] = 3.0f;
    EXPECT_TRUE(a.finished_at(t0));
    EXPECT_EQ(a.value_at(t0), 3.0f);
    a.spring.velocity[0] = 0.0101f;
    EXPECT_FALSE(a.finished_at(t0));
    EXPECT_EQ(a.value_at(t0), 3.0009f);
}

TEST(Spring, UndampedNeverSettles) {
    // Without damping the swing keeps its full size, however late the instant.
    Animation a = Animation::start(1.0f, 0.0f, Motion::sprung({100.0f, 0.0f}), t0);
    EXPECT_FALSE(a.finished_at(t0 + 60s));
    EXPECT_FALSE(a.finished_at(t0 + 3600s));
}

TEST(SpringDeath, InvalidParametersStop) {
    EXPECT_DEATH(Animation::start(0, 1, Motion::sprung({0.0f, 1.0f}), t0),
                 "Spring: stiffness must be positive and damping not negative, got 0 and 1");
    EXPECT_DEATH(Animation2::start_spring({}, {1, 1}, t0, {100.0f, -0.5f}),
                 "got 100 and -0.5");
    EXPECT_DEATH(Animation4::start({}, {1, 1, 1, 1},
                                   Motion::sprung({std::numeric_limits<float>::quiet_NaN(), 1}),
                                   t0),
                 "got nan and 1");
}

TEST(Animation, RetargetTween) {
    const auto motion = Motion::timed(200ms, Easing::linear);
    Animation a;
    // Idle and unchanged stays idle; a NaN target counts as changed.
    EXPECT_EQ(a.retarget(motion, 1.0f, 1.0f, t0), 1.0f);
    EXPECT_TRUE(a.idle());
    a.retarget(motion, 1.0f, std::numeric_limits<float>::quiet_NaN(), t0);
    EXPECT_FALSE(a.idle());

    a = {};
    EXPECT_EQ(a.retarget(motion, 0.0f, 10.0f, t0), 0.0f);
    EXPECT_EQ(a.value_at(t0 + 100ms), 5.0f);
    // The same target changes nothing.
    a.retarget(Motion::timed(1s, Easing::cubic_in), 5.0f, 10.0f, t0 + 100ms);
    // The call brought another motion, which is not taken while the target stays 10.
    EXPECT_EQ(a.tween.start, t0);
    EXPECT_EQ(a.tween.duration, 200ms);
    // A new target restarts the full duration from the current value, with its own motion.
    a.retarget(Motion::timed(1s, Easing::cubic_in), 5.0f, 0.0f, t0 + 100ms);
    EXPECT_EQ(a.tween.from, 5.0f);
    EXPECT_EQ(a.tween.duration, 200ms);
    EXPECT_EQ(a.tween.easing, Easing::linear);
    // Restarted at 100 ms from 5 toward 0 over 200 ms, so this is half way.
    EXPECT_EQ(a.value_at(t0 + 200ms), 2.5f);
    // An absent motion stops it and answers the target.
    EXPECT_EQ(a.retarget(std::nullopt, 2.5f, 7.0f, t0 + 200ms), 7.0f);
    EXPECT_TRUE(a.idle());
}

TEST(Animation, RedirectedSpringKeepsItsVelocity) {
    Animation2 a = Animation2::start_spring({0, 0}, {100, 0}, t0, {170.0f, 26.0f});
    const Instant mid = t0 + 50ms;
    const SpringStep before = a.spring.step(mid);
    const Point at = a.value_at(mid);
    // The running spring keeps its stiffness and velocity and ignores the motion passed in. Its
    // displacement is measured anew from the new target, so the position does not jump.
    a.retarget(Motion::sprung({1.0f, 1.0f}), at, {50, 10}, mid);
    EXPECT_EQ(a.spring.start, mid);
    EXPECT_EQ(a.spring.stiffness, 170.0f);
    EXPECT_EQ(a.spring.velocity, before.velocity);
    EXPECT_NEAR(a.value_at(mid).x, at.x, 1e-4f);
    EXPECT_NEAR(a.value_at(mid).y, at.y, 1e-4f);
    EXPECT_EQ(a.value_at(t0 + 10s), (Point{50, 10}));
}

TEST(Motion, Scaled) {
    const auto timed = Motion::timed(200ms, Easing::cubic_out);
    EXPECT_EQ(timed.scaled(2.0f), Motion::timed(400ms, Easing::cubic_out));
    // Twice as long means half the frequency: stiffness is divided by 4 and damping by 2, which
    // leaves the damping ratio at 1.
    EXPECT_EQ(Motion::sprung({400.0f, 40.0f}).scaled(2.0f), Motion::sprung({100.0f, 20.0f}));
    EXPECT_EQ(timed.scaled(0.0f), std::nullopt);
    EXPECT_EQ(timed.scaled(-0.0f), std::nullopt);
    EXPECT_EQ(Motion::sprung({400.0f, 40.0f}).scaled(0.0f), std::nullopt);
    // The scaled length is rounded to whole nanoseconds: 0.4 becomes 0, which means no motion,
    // while 0.6 becomes 1.
    EXPECT_EQ(Motion::timed(1ns, Easing::linear).scaled(0.4f), std::nullopt);
    EXPECT_EQ(Motion::timed(1ns, Easing::linear).scaled(0.6f), Motion::timed(1ns, Easing::linear));
    // Too long for the type, so the result stops at the largest duration instead of overflowing.
    EXPECT_EQ(Motion::timed(std::chrono::hours(24 * 365), Easing::linear).scaled(1e30f),
              Motion::timed(std::chrono::nanoseconds::max(), Easing::linear));
}

}  // namespace
}  // namespace vorla
