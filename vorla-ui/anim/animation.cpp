/*
 * Evaluates tweens and springs in closed form: a value depends only on the stored start state and
 * the instant asked for, so no per-frame stepping builds up error and instants may be asked in any
 * order. Each value kind is spread over four float lanes, so the same arithmetic serves numbers,
 * points and colours. An animation hands each query to its tween or its spring according to its
 * state, and a change of target rewrites the stored start state so that the closed form runs
 * afresh from there. The functions at the end adapt a motion to a scale and a policy before it is
 * started.
 */
#include "vorla-ui/anim/animation.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// Whole seconds and the remainder are converted apart, so the integer split happens before any
// rounding to float: 1,500,000,000 ns gives 1 + 0.5. Spans of zero or less give 0.
float to_seconds(std::chrono::nanoseconds span) {
    if (span.count() <= 0) return 0.0f;
    const auto whole = span.count() / 1'000'000'000;
    const auto nanos = span.count() % 1'000'000'000;
    return static_cast<float>(whole) + static_cast<float>(nanos) / 1e9f;
}

}  // namespace

float elapsed_seconds(Instant start, Instant now) {
    if (now <= start) return 0.0f;
    return to_seconds(now - start);
}

float ease(Easing easing, float p) {
    switch (easing) {
        case Easing::linear: return p;
        case Easing::cubic_in: return p * p * p;
        case Easing::cubic_out: {
            const float q = 1.0f - p;
            return 1.0f - q * q * q;
        }
        // The two halves meet at p = 0.5: 4 * 0.125 = 0.5 from the first, and q = 1 gives 1 - 1/2
        // = 0.5 from the second.
        case Easing::cubic_in_out: {
            if (p < 0.5f) return 4.0f * p * p * p;
            const float q = 2.0f - 2.0f * p;
            return 1.0f - q * q * q / 2.0f;
        }
    }
    return p;
}

template <typename V>
float BasicTween<V>::progress_at(Instant now) const {
    // A tween without a duration is complete at once; this also keeps the division below from
    // dividing by zero.
    if (duration.count() <= 0) return 1.0f;
    const float p = elapsed_seconds(start, now) / to_seconds(duration);
    return p < 1.0f ? p : 1.0f;
}

template <typename V>
V BasicTween<V>::value_at(Instant now) const {
    const float e = ease(easing, progress_at(now));
    // Returns the target itself, since a + (b - a) in floats may miss b by a rounding error.
    if (e >= 1.0f) return to;
    const Lanes a = ValueLanes<V>::of(from);
    const Lanes b = ValueLanes<V>::of(to);
    Lanes out{};
    for (int i = 0; i < 4; ++i) out[i] = a[i] + e * (b[i] - a[i]);
    return ValueLanes<V>::from(out);
}

// The damping ratio zeta picks the solution. With stiffness 100, omega is 10: damping 20 gives
// zeta 1 (critical), 10 gives 0.5 (swings past the target), 40 gives 2 (creeps in).
SpringStep SpringState::step(Instant now) const {
    const float t = elapsed_seconds(start, now);
    const float k = stiffness;
    const float c = damping;
    const float omega = std::sqrt(k);
    const float zeta = c / (2.0f * omega);
    SpringStep out;
    // The band around 1 keeps nearly critical springs out of the other branches, whose divisors wd
    // and r2 - r1 shrink to zero there.
    if (std::fabs(zeta - 1.0f) < 1e-4f) {
        const float decay = std::exp(-omega * t);
        for (int i = 0; i < 4; ++i) {
            const float x0 = displacement[i];
            const float b = velocity[i] + omega * x0;
            out.displacement[i] = (x0 + b * t) * decay;
            out.velocity[i] = (b - omega * (x0 + b * t)) * decay;
        }
    } else if (zeta < 1.0f) {
        const float wd = omega * std::sqrt(1.0f - zeta * zeta);
        const float zw = zeta * omega;
        const float decay = std::exp(-zw * t);
        const float cosine = std::cos(wd * t);
        const float sine = std::sin(wd * t);
        for (int i = 0; i < 4; ++i) {
            const float x0 = displacement[i];
            // Chosen so that at t = 0 the velocity formula, wd * a - zw * x0, gives back the
            // starting velocity.
            const float a = (velocity[i] + zw * x0) / wd;
            out.displacement[i] = decay * (x0 * cosine + a * sine);
            out.velocity[i] = decay * ((wd * a - zw * x0) * cosine - (wd * x0 + zw * a) * sine);
        }
    } else {
        const float s = std::sqrt(zeta * zeta - 1.0f);
        const float r1 = -omega * (zeta - s);
        const float r2 = -omega * (zeta + s);
        const float e1 = std::exp(r1 * t);
        const float e2 = std::exp(r2 * t);
        for (int i = 0; i < 4; ++i) {
            const float x0 = displacement[i];
            // Solves c1 + c2 = x0 and c1 * r1 + c2 * r2 = starting velocity, so the curve leaves
            // from the stored state.
            const float c2 = (velocity[i] - r1 * x0) / (r2 - r1);
            const float c1 = x0 - c2;
            out.displacement[i] = c1 * e1 + c2 * e2;
            out.velocity[i] = c1 * r1 * e1 + c2 * r2 * e2;
        }
    }
    return out;
}

// Velocity counts too, because a swinging spring passes through zero displacement at speed. The
// negated comparisons make a NaN lane count as unsettled; lanes a value kind does not use stay
// zero and pass.
bool SpringState::settled(const SpringStep& at, float epsilon) {
    const float velocity_bound = 10.0f * epsilon;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(at.displacement[i]) < epsilon) ||
            !(std::fabs(at.velocity[i]) < velocity_bound))
            return false;
    return true;
}

void check_spring(const Spring& spring) {
    if (spring.stiffness > 0.0f && spring.damping >= 0.0f) return;
    broken_invariant(fmt::format(
        "Spring: stiffness must be positive and damping not negative, got {} and {}",
        spring.stiffness, spring.damping));
}

template <typename V>
BasicAnimation<V> BasicAnimation<V>::start_spring(V from, V to, Instant now,
                                                  const Spring& spring) {
    check_spring(spring);
    BasicAnimation out;
    out.state = State::spring;
    out.spring.start = now;
    out.spring.target = ValueLanes<V>::of(to);
    const Lanes f = ValueLanes<V>::of(from);
    // Displacement is value minus target: from 0 to 10 starts at -10. Velocity keeps its zero
    // default, so the spring starts at rest.
    for (int i = 0; i < ValueLanes<V>::count; ++i)
        out.spring.displacement[i] = f[i] - out.spring.target[i];
    out.spring.stiffness = spring.stiffness;
    out.spring.damping = spring.damping;
    return out;
}

template <typename V>
BasicAnimation<V> BasicAnimation<V>::start(V from, V to, const std::optional<Motion>& motion,
                                           Instant now) {
    if (!motion) return {};
    if (motion->kind == Motion::Kind::spring) return start_spring(from, to, now, motion->spring);
    BasicAnimation out;
    out.state = State::timed;
    out.tween = BasicTween<V>{now, motion->duration, motion->easing, from, to};
    return out;
}

template <typename V>
V BasicAnimation<V>::value_at(Instant now) const {
    if (state == State::timed) return tween.value_at(now);
    const SpringStep at = spring.step(now);
    // Snaps to the exact target under the same test finished_at uses, so a finished spring never
    // reports a leftover offset.
    if (SpringState::settled(at, ValueLanes<V>::settle)) return ValueLanes<V>::from(spring.target);
    Lanes out = spring.target;
    for (int i = 0; i < ValueLanes<V>::count; ++i) out[i] += at.displacement[i];
    return ValueLanes<V>::from(out);
}

template <typename V>
bool BasicAnimation<V>::finished_at(Instant now) const {
    if (state == State::timed) return tween.finished_at(now);
    if (state == State::spring)
        return SpringState::settled(spring.step(now), ValueLanes<V>::settle);
    return true;
}

template <typename V>
typename BasicAnimation<V>::Sample BasicAnimation<V>::sample_at(Instant now) const {
    if (state == State::timed) {
        const float p = tween.progress_at(now);
        const float e = ease(tween.easing, p);
        // Easing can round to 1 early: cubic_out at p = 0.999 gives 1 - 1e-9, which is 1.0f. The
        // value is then the target, but the tween is finished only once p itself reaches 1.
        if (e >= 1.0f) return {tween.to, p >= 1.0f};
        const Lanes a = ValueLanes<V>::of(tween.from);
        const Lanes b = ValueLanes<V>::of(tween.to);
        Lanes out{};
        for (int i = 0; i < 4; ++i) out[i] = a[i] + e * (b[i] - a[i]);
        return {ValueLanes<V>::from(out), p >= 1.0f};
    }
    const V to = ValueLanes<V>::from(spring.target);
    if (state != State::spring) return {to, true};
    const SpringStep at = spring.step(now);
    if (SpringState::settled(at, ValueLanes<V>::settle)) return {to, true};
    Lanes out = spring.target;
    for (int i = 0; i < ValueLanes<V>::count; ++i) out[i] += at.displacement[i];
    return {ValueLanes<V>::from(out), false};
}

template <typename V>
V BasicAnimation<V>::target() const {
    return state == State::spring ? ValueLanes<V>::from(spring.target) : tween.to;
}

template <typename V>
void BasicAnimation<V>::redirect(V to, Instant now) {
    if (state == State::timed) {
        // Must be read before the target and start change, as it depends on both. The full
        // duration then runs again from here.
        tween.from = tween.value_at(now);
        tween.to = to;
        tween.start = now;
    } else if (state == State::spring) {
        const SpringStep at = spring.step(now);
        const Lanes next = ValueLanes<V>::of(to);
        // Restates the same position against the new target: at 7 heading for 10 the displacement
        // is -3, and for a target of 20 it becomes -3 + 10 - 20 = -13, still 7.
        for (int i = 0; i < ValueLanes<V>::count; ++i)
            spring.displacement[i] = at.displacement[i] + spring.target[i] - next[i];
        spring.velocity = at.velocity;
        spring.target = next;
        spring.start = now;
    }
}

template <typename V>
V BasicAnimation<V>::retarget(const std::optional<Motion>& motion, V from, V to, Instant now) {
    if (!motion) {
        *this = {};
        return to;
    }
    // Reaching the target does not make an animation idle, so a finished one takes the redirect
    // path below and keeps its old motion.
    if (idle()) {
        if (!same_value(from, to)) *this = start(from, to, motion, now);
        return from;
    }
    if (!same_value(to, target())) redirect(to, now);
    return from;
}

// The header declares these instantiations extern, so a further value kind needs its ValueLanes,
// an extern line there and a line here.
template struct BasicTween<float>;
template struct BasicTween<Point>;
template struct BasicTween<Rgba>;
template struct BasicAnimation<float>;
template struct BasicAnimation<Point>;
template struct BasicAnimation<Rgba>;

std::optional<Motion> Motion::scaled(float scale) const {
    if (!(scale > 0.0f)) return std::nullopt;
    // Stretches time by the scale and leaves the damping ratio alone: stiffness 100 and damping 10
    // at scale 2 become 25 and 5, so omega halves from 10 to 5 and zeta stays 0.5.
    if (kind == Kind::spring)
        return Motion::sprung(Spring{spring.stiffness / (scale * scale), spring.damping / scale});
    const double seconds = static_cast<double>(duration.count() / 1'000'000'000) +
                           static_cast<double>(duration.count() % 1'000'000'000) / 1e9;
    // Compared with the limit as a double before the cast, because converting an out-of-range
    // double to an integer is undefined.
    const double nanos = std::round(seconds * static_cast<double>(scale) * 1e9);
    constexpr auto longest = std::chrono::nanoseconds::max();
    // An overlong result saturates at the longest duration.
    const std::chrono::nanoseconds stretched =
        nanos >= static_cast<double>(longest.count())
            ? longest
            : std::chrono::nanoseconds(static_cast<std::int64_t>(nanos));
    // A tiny duration can round to nothing, as 1 ns at scale 0.4 does; it then counts as no
    // motion.
    if (stretched.count() <= 0) return std::nullopt;
    return Motion::timed(stretched, easing);
}

std::optional<Motion> Motion::for_widget(const MotionPolicy& policy,
                                         const std::optional<Motion>& motion,
                                         bool allow_reduced) {
    if (!motion || policy.motion_off) return std::nullopt;
    if (!policy.reduce_motion) return motion->scaled(policy.scale);
    if (!allow_reduced) return std::nullopt;
    // A spring has no duration to cap, so a timed motion replaces it. The scale applies after the
    // cap: with motion_fast at 100 ms, a 300 ms motion at scale 2 runs 200 ms.
    const Motion capped =
        motion->kind == Kind::spring
            ? Motion::timed(policy.motion_fast, Easing::cubic_out)
            : Motion::timed(std::min(policy.motion_fast, motion->duration), motion->easing);
    return capped.scaled(policy.scale);
}

}  // namespace vorla
