#pragma once
// Springs and timed motions: how a number, a point or a colour moves from where it is to a
// new target, evaluated in closed form at the instant the caller gives. Knows no widgets.

#include <array>
#include <cstdint>
#include <optional>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"

namespace vorla {

using Lanes = std::array<float, 4>;

// Seconds from `start` to `now` in single precision; an instant before the start counts as it.
float elapsed_seconds(Instant start, Instant now);

// The eased progress of a timed motion at progress p in 0..1.
float ease(Easing easing, float p);

// How each value kind maps onto the four lanes and when a spring of it has settled.
template <typename V>
struct ValueLanes;

template <>
struct ValueLanes<float> {
    static constexpr int count = 1;
    static constexpr float settle = 0.001f;
    static Lanes of(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static float from(const Lanes& l) { return l[0]; }
};

template <>
struct ValueLanes<Point> {
    static constexpr int count = 2;
    static constexpr float settle = 0.1f;
    static Lanes of(Point v) { return {v.x, v.y, 0.0f, 0.0f}; }
    static Point from(const Lanes& l) { return {l[0], l[1]}; }
};

template <>
struct ValueLanes<Rgba> {
    static constexpr int count = 4;
    static constexpr float settle = 0.002f;
    static Lanes of(Rgba v) { return {v.r, v.g, v.b, v.a}; }
    static Rgba from(const Lanes& l) { return {l[0], l[1], l[2], l[3]}; }
};

// Exact comparison over the value's lanes; a NaN differs from everything.
template <typename V>
bool same_value(const V& a, const V& b) {
    const Lanes x = ValueLanes<V>::of(a);
    const Lanes y = ValueLanes<V>::of(b);
    for (int i = 0; i < ValueLanes<V>::count; ++i)
        if (!(x[i] == y[i])) return false;
    return true;
}

// A timed animation of one value kind.
template <typename V>
struct BasicTween {
    Instant start{};
    std::chrono::nanoseconds duration{0};
    Easing easing = Easing::linear;
    V from{};
    V to{};

    float progress_at(Instant now) const;
    V value_at(Instant now) const;
    bool finished_at(Instant now) const { return progress_at(now) >= 1.0f; }
};

using Tween = BasicTween<float>;
using Tween2 = BasicTween<Point>;
using Tween4 = BasicTween<Rgba>;

// Displacement and velocity of a running spring, lane by lane.
struct SpringStep {
    Lanes displacement{};
    Lanes velocity{};
};

// A running spring of any value kind, re-based at every redirection: the closed form always
// runs from `start` with the displacement and velocity it had then.
struct SpringState {
    Instant start{};
    Lanes target{};
    Lanes displacement{};  // value minus target
    Lanes velocity{};
    float stiffness = 0.0f;
    float damping = 0.0f;

    // The closed-form solution of x'' + c x' + k x = 0 at `now`, all four lanes together.
    SpringStep step(Instant now) const;
    // Every lane inside the settle bounds `epsilon` (displacement) and 10 epsilon (velocity).
    static bool settled(const SpringStep& at, float epsilon);
};

// Stops the program unless stiffness > 0 and damping >= 0 (a NaN in either fails).
void check_spring(const Spring& spring);

// Exactly one of idle, timed or spring. An idle animation holds no value; its owner keeps
// the value it rests at.
template <typename V>
struct BasicAnimation {
    enum class State : std::uint8_t { idle, timed, spring };

    State state = State::idle;
    BasicTween<V> tween;
    SpringState spring;

    bool idle() const { return state == State::idle; }

    // From `from` toward `to`; an absent motion gives an idle animation.
    static BasicAnimation start(V from, V to, const std::optional<Motion>& motion, Instant now);
    static BasicAnimation start_spring(V from, V to, Instant now, const Spring& spring);

    // Not called on an idle animation.
    V value_at(Instant now) const;
    bool finished_at(Instant now) const;
    // The value a running animation heads for.
    V target() const;

    // The value at `now` and whether the animation finished then, from one evaluation.
    struct Sample {
        V value;
        bool finished = false;
    };
    Sample sample_at(Instant now) const;

    // Starts, redirects or stops the animation: answers `to` when the motion is absent and
    // `from` otherwise. A running animation already heading for `to` is left alone; one
    // heading elsewhere is redirected in place with its own motion (a spring keeps its
    // velocity), not the one given.
    V retarget(const std::optional<Motion>& motion, V from, V to, Instant now);
    // Redirects a running animation toward `to` from where it is at `now`, without comparing
    // targets.
    void redirect(V to, Instant now);
};

// What decides how much a widget may move.
struct MotionPolicy {
    std::chrono::nanoseconds motion_fast{0};  // the widget's theme: the cap of reduced motions
    float scale = 1.0f;
    bool motion_off = false;  // the widget or an ancestor switched motion off
    bool reduce_motion = false;
};

using Animation = BasicAnimation<float>;
using Animation2 = BasicAnimation<Point>;
using Animation4 = BasicAnimation<Rgba>;

extern template struct BasicTween<float>;
extern template struct BasicTween<Point>;
extern template struct BasicTween<Rgba>;
extern template struct BasicAnimation<float>;
extern template struct BasicAnimation<Point>;
extern template struct BasicAnimation<Rgba>;

}  // namespace vorla
