// Overscroll: a scrolling finger that no container follows pulls the innermost one past its
// end against a rubber band; letting go may start a refresh and springs the content back.
// The frame upkeep releases a pull no finger holds, drops the refreshes of removed widgets
// and ends a spring-back once it has settled.

#include <algorithm>
#include <cmath>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/overscroll.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr float band = 0.55f;
constexpr float spring_rate = 14.0f;  // per second, critically damped
// Before scaling: at a scale factor of 2 the content must show 128 pixels down for a refresh.
constexpr float refresh_distance = 64.0f;

}  // namespace

float rubber_band(float pull, float extent) {
    // The negated comparison also sends a NaN extent to 0.
    if (!(extent > 0.0f)) return 0.0f;
    // The band works on the pull's magnitude and puts the sign back. A pull of 200 against an
    // extent of 400 gives 200 × 0.55 / 400 = 0.275, then 1 - 1 / 1.275 = 0.216, so about 86 pixels
    // show.
    return std::copysign(1.0f - 1.0f / (std::fabs(pull) * band / extent + 1.0f), pull) * extent;
}

float rubber_band_inverse(float displacement, float extent) {
    if (!(extent > 0.0f)) return 0.0f;
    // A share of 1 would divide by zero below. The cap limits the answer to 99 / 0.55 = 180
    // extents.
    const float share = std::min(std::fabs(displacement) / extent, 0.99f);
    return std::copysign(extent / band * (1.0f / (1.0f - share) - 1.0f), displacement);
}

float spring_back(float d, float v, float t) {
    // Closed form, so a frame may come at any time without stepping through the ones before. From
    // d = 100 at rest, 0.1 s later: (100 + 1400 × 0.1) × exp(-1.4), about 59.
    return (d + (v + spring_rate * d) * t) * std::exp(-spring_rate * t);
}

Point overscroll_release_offset(const Overscroll& release, Instant now) {
    const float t = elapsed_seconds(release.released_at, now);
    return Point{spring_back(release.displacement.x, release.velocity.x, t),
                 spring_back(release.displacement.y, release.velocity.y, t)};
}

namespace {

bool finger_scrolling(Ui& ui) {
    return UiInternal::pointer(ui).touch_gesture == PointerState::touch_scrolling;
}

}  // namespace

void Ui::touch_scroll_step(WidgetId id, float dx, float dy) {
    const bool container = node(id).scroll_x || node(id).scroll_y;
    // Steps are summed into the pull, where a single NaN or infinity would stay.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    ScrollState& scroll = *scroll_;
    Overscroll& pull = scroll.overscroll;

    // A finger moving back first takes the pull back.
    if (pull.held && !pull.target.is_none()) {
        auto unwind = [](float& raw, float& delta) {
            // A pull has the opposite sign of the scroll steps that built it, so a step of the
            // pull's own sign is the finger coming back. With a pull of 10, a step of 4 is used up
            // and leaves 6; a step of 15 clears the pull and leaves 5 to scroll with.
            if (raw == 0.0f || delta == 0.0f || std::signbit(raw) != std::signbit(delta)) return;
            const float taken = std::copysign(std::min(std::fabs(delta), std::fabs(raw)), delta);
            raw -= taken;
            delta -= taken;
        };
        unwind(pull.pull.x, dx);
        unwind(pull.pull.y, dy);
        if (pull.pull.x == 0.0f && pull.pull.y == 0.0f) pull = Overscroll{};
        mark_frame();
    }
    // The edited single-line field scrolls its own text sideways first, and marks the head
    // so that layout keeps that scroll while the caret stays.
    if (dx != 0.0f)
        if (const std::optional<std::pair<float, float>> bounds = text_scroll_x_bounds(id)) {
            const float from = text_scroll_x(id);
            const float to = std::clamp(from + dx, bounds->first, bounds->second);
            scroll.text_scroll_x.entry(id) = to;
            // Only what the text could not take goes on to the containers: from 90 with an upper
            // bound of 100, a step of 25 moves the text by 10 and leaves 15.
            dx -= to - from;
            edit_->scroll_mark = ScrollMark{id, focus_->caret};
            mark_frame();
        }
    if (dx == 0.0f && dy == 0.0f) return;

    // The offsets are noted before the step is applied, since comparing them afterwards is how the
    // loop below learns whether a container followed the finger.
    for (const std::uint8_t axis : {axis_x, axis_y}) {
        std::vector<Point>& before = scroll.chain_offsets[axis];
        before.clear();
        for (const WidgetId member : scroll_chain(id, axis))
            before.push_back(stored_scroll_offset(member));
    }
    apply_scroll_delta(id, dx, dy, false);

    for (const std::uint8_t axis : {axis_x, axis_y}) {
        const float delta = axis == axis_x ? dx : dy;
        if (delta == 0.0f) continue;
        const std::span<const WidgetId> chain = scroll_chain(id, axis);
        if (chain.empty()) continue;
        const std::vector<Point>& before = scroll.chain_offsets[axis];
        // Whole offsets are compared, so a diagonal step that scrolls a member of this chain along
        // the other axis also counts as movement and adds no pull on this one.
        bool moved = false;
        for (std::size_t i = 0; i < chain.size() && i < before.size(); ++i)
            moved = moved || stored_scroll_offset(chain[i]) != before[i];
        if (moved) continue;
        // A widget that is no container but whose own content overflows on this axis starts no
        // pull of the container around it.
        if (!container)
            if (const std::optional<ScrollExtent> own = scroll_extents(id, axis);
                own && own->content > own->viewport)
                continue;
        const WidgetId target = chain.front();
        // Reduced motion drops the rubber band, except for the vertical pull of a container with
        // refresh enabled, because release_overscroll starts the refresh from that pull.
        if (motion_.reduce_motion &&
            (axis != axis_y || !node(target).build.effective_style.refresh_enabled))
            continue;
        // There is one pull at a time: while another container holds one that is not zero, this
        // one gets none.
        if (pull.held && pull.target != target && (pull.pull.x != 0.0f || pull.pull.y != 0.0f))
            continue;
        // A pull that is still springing back is discarded here unless catch_overscroll has made
        // it held first.
        if (!pull.held || pull.target != target) {
            pull = Overscroll{};
            pull.target = target;
        }
        pull.held = true;
        // A step of -10 at the top end makes the pull +10: content moves down, the direction that
        // counts towards a refresh.
        on_axis(pull.pull, axis) -= delta;
        mark_frame();
    }
}

// Turns the held pull into a spring-back that starts at the displacement now showing. A target
// without a laid-out rect has extent 0, so it shows no displacement and cannot reach the refresh
// distance.
void Ui::release_overscroll() {
    Overscroll& pull = scroll_->overscroll;
    if (!pull.held || pull.target.is_none()) return;
    const WidgetId target = pull.target;
    if (!contains(target)) {
        pull = Overscroll{};
        return;
    }
    const Instant at = now();
    const Rect* box = layout_pass_->rects.find(target);
    const float width = box ? box->width : 0.0f;
    const float height = box ? box->height : 0.0f;
    const float down = rubber_band(pull.pull.y, height);

    std::vector<Refreshing>& refreshing = scroll_->refreshing;
    const bool already = std::any_of(refreshing.begin(), refreshing.end(),
                                     [&](const Refreshing& r) { return r.widget == target; });
    float rest = 0.0f;
    // The distance is measured on the displacement shown, not on the finger's way: at scale 1 and
    // a height of 400, showing 64 takes a pull of about 139. A widget already refreshing does not
    // start a second refresh.
    if (node(target).build.effective_style.refresh_enabled && !already &&
        down >= refresh_distance * scale_factor_) {
        refreshing.push_back(Refreshing{target, at});
        push_pending_event(UiEvent::Refresh{target});
        rest = refresh_distance * scale_factor_;
    }
    // When a refresh starts, the spring runs to the resting distance instead of to 0: content
    // shown at 80 with a rest of 64 springs back over the remaining 16.
    pull.displacement = Point{rubber_band(pull.pull.x, width), down - rest};
    pull.velocity = Point{};
    pull.pull = Point{};
    pull.held = false;
    pull.released_at = at;
    schedule_wakeup(at);
    mark_frame();
}

// Converts the displacement showing now back into a raw pull, so that the rubber band gives the
// same position again and the content does not jump under the finger.
void Ui::catch_overscroll() {
    Overscroll& pull = scroll_->overscroll;
    if (pull.held || pull.target.is_none()) return;
    if (!contains(pull.target)) {
        pull = Overscroll{};
        return;
    }
    const Point shown = overscroll_release_offset(pull, now());
    const Rect* box = layout_pass_->rects.find(pull.target);
    pull.pull = Point{rubber_band_inverse(shown.x, box ? box->width : 0.0f),
                      rubber_band_inverse(shown.y, box ? box->height : 0.0f)};
    pull.held = true;
    mark_frame();
}

// A pull that no scrolling finger holds any more is let go.
void Ui::release_idle_overscroll() {
    if (!finger_scrolling(*this)) release_overscroll();
}

// Only the removal of its widget drops an entry here; the time plays no part.
void Ui::drop_finished_refreshes(Instant) {
    std::erase_if(scroll_->refreshing, [this](const Refreshing& r) { return !contains(r.widget); });
}

void Ui::spring_back_overscroll(Instant now) {
    Overscroll& pull = scroll_->overscroll;
    if (pull.target.is_none()) return;
    if (!contains(pull.target)) {
        pull = Overscroll{};
        mark_frame();
        return;
    }
    if (pull.held) return;
    // Not before 1/14 s: a bounce that starts from 0 would otherwise end in its first frame.
    if (elapsed_seconds(pull.released_at, now) >= 1.0f / spring_rate) {
        const Point shown = overscroll_release_offset(pull, now);
        // Both axes must be within half a scaled pixel of rest before the pull is cleared.
        if (std::max(std::fabs(shown.x), std::fabs(shown.y)) < 0.5f * scale_factor_) {
            pull = Overscroll{};
            mark_frame();
            return;
        }
    }
    // The spring is still moving, so the next frame is asked for without waiting for input.
    schedule_wakeup(now);
    mark_frame();
}

}  // namespace vorla
