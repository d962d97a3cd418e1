// The fling: a scrolling finger that lifts while moving fast leaves the content moving on,
// slowing down exponentially (τ = 0.325 s); one that stops at an end bounces back through the
// overscroll spring. A finger's release velocity comes from its last 100 ms of samples.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

constexpr std::chrono::milliseconds sample_window{100};
// A finger that rested longer than this before lifting does not fling.
constexpr std::chrono::milliseconds newest_age{40};
constexpr float decay_time = 0.325f;  // seconds
constexpr float slowest = 50.0f;      // × s, pixels per second
constexpr float fastest_bounce = 3000.0f;

// Saturating: a sample stamped after `now` is 0 old.
std::chrono::nanoseconds age(Instant at, Instant now) {
    return now > at ? std::chrono::nanoseconds(now - at) : std::chrono::nanoseconds(0);
}

}  // namespace

// A sample exactly as old as the window stays, by the same limit that release_velocity uses.
void prune_pointer_samples(std::vector<PointerSample>& samples, Instant now) {
    std::erase_if(samples, [now](const PointerSample& s) { return age(s.at, now) > sample_window; });
}

// The mean velocity between the oldest and the newest sample in the window. From y = 100 to y =
// 400 in 50 ms gives 300 / 0.05 = 6000 pixels per second. Fewer than two usable samples give zero,
// which starts no fling.
Point TouchTracker::release_velocity(std::span<const PointerSample> samples, Instant now) {
    const auto oldest = std::find_if(samples.begin(), samples.end(), [now](const PointerSample& s) {
        return age(s.at, now) <= sample_window;
    });
    if (oldest == samples.end()) return {};
    auto newest = samples.end();
    for (auto it = oldest + 1; it != samples.end(); ++it)
        if (age(it->at, now) <= sample_window) newest = it;
    if (newest == samples.end() || age(newest->at, now) > newest_age) return {};
    const float seconds = std::chrono::duration<float>(newest->at - oldest->at).count();
    // Two samples can carry the same time; dividing by that zero would give no finite velocity.
    if (!(seconds > 0.0f)) return {};
    return Point{(newest->position.x - oldest->position.x) / seconds,
                 (newest->position.y - oldest->position.y) / seconds};
}

void Ui::start_fling(std::span<const PointerSample> samples, WidgetId container, WidgetId touched) {
    const Instant at = now();
    const Point v = TouchTracker::release_velocity(samples, at);
    if (std::hypot(v.x, v.y) < slowest * scale_factor_) return;
    // The sign turns because the scroll offset moves against the finger: dragging up raises the
    // offset.
    touch_->fling = Fling{container, touched, Point{-v.x, -v.y}, at};
    schedule_wakeup(at);
}

void Ui::step_fling(Instant now) {
    std::optional<Fling>& running = touch_->fling;
    if (!running) return;
    Fling& fling = *running;
    const float dt = elapsed_seconds(fling.last, now);
    // No time has passed since the last step, so the fling stays as it is and asks to be woken
    // again.
    if (!(dt > 0.0f)) {
        schedule_wakeup(now);
        return;
    }
    // The distance is the integral of the decaying velocity, so it does not depend on how often
    // frames come. At 1000 pixels per second and 16 ms, decay is about 0.952: the content moves
    // about 15.6 pixels and the velocity falls to about 952.
    const float decay = std::exp(-dt / decay_time);
    const Point delta{fling.velocity.x * decay_time * (1.0f - decay),
                      fling.velocity.y * decay_time * (1.0f - decay)};
    fling.velocity = Point{fling.velocity.x * decay, fling.velocity.y * decay};

    const bool container_live = contains(fling.container);
    // The touched widget may be removed while the content glides; the container then takes the
    // scrolling over.
    const WidgetId target = contains(fling.touched) ? fling.touched : fling.container;
    if (!contains(target)) {
        running.reset();
        return;
    }
    const Point before = container_live ? stored_scroll_offset(fling.container) : Point{};
    apply_scroll_delta(target, delta.x, delta.y, false);

    // An offset that this step left unchanged means the container can go no further, so the fling
    // ends here.
    if (container_live && stored_scroll_offset(fling.container) == before) {
        // Copied first, since `fling` refers into the optional that the reset empties.
        const Fling ended = fling;
        running.reset();
        if (motion_.reduce_motion) return;
        Point bounce;
        bool bounces = false;
        for (const std::uint8_t axis : {axis_x, axis_y}) {
            const std::optional<ScrollExtent> extent = scroll_extents(ended.container, axis);
            if (!extent) continue;
            const float offset = axis == axis_x ? before.x : before.y;
            const float v = axis == axis_x ? ended.velocity.x : ended.velocity.y;
            // Only an axis that stands at its end and still pushes past it bounces; the other
            // keeps a bounce of zero.
            if (!((offset <= 0.0f && v < 0.0f) || (offset >= extent->range() && v > 0.0f))) continue;
            const float limit = fastest_bounce * scale_factor_;
            (axis == axis_x ? bounce.x : bounce.y) = std::clamp(-v, -limit, limit);
            bounces = true;
        }
        if (!bounces) return;
        Overscroll& pull = scroll_->overscroll;
        // Clears what an earlier pull left before the spring gets its new start.
        pull = Overscroll{};
        pull.target = ended.container;
        pull.velocity = bounce;
        pull.released_at = now;
        schedule_wakeup(now);
        mark_frame();
        return;
    }
    // Tested after the step, so the last bit of movement is applied before the fling stops.
    if (std::hypot(fling.velocity.x, fling.velocity.y) < slowest * scale_factor_) {
        running.reset();
        return;
    }
    fling.last = now;
    schedule_wakeup(now);
    mark_frame();
}

}  // namespace vorla
