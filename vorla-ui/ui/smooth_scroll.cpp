// Smooth scrolling: a container's offset, or a text widget's vertical text scroll, glides to
// a target over the theme's scroll_duration with a cubic-out tween. A new target restarts
// the tween from the value shown with the full duration; the frame upkeep writes the values.

#include <algorithm>
#include <cmath>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {


// Walks from the widget itself up to the root; one instant_scroll on the way is enough to switch
// off gliding for everything below it.
bool instant_scroll_at(const Ui& ui, WidgetId id) {
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = ui.node(at);
        if (record.build.effective_style.instant_scroll) return true;
        at = record.parent;
    }
    return false;
}

}  // namespace

// Redirects a running tween, starts a new one, or writes the target at once when motion is off.
// Except when a running tween is redirected, the stored offset is compared first, so a scroll to
// the present place does nothing more.
void Ui::smooth_scroll_to(WidgetId id, float x, float y) {
    const WidgetNode& record = node(id);
    // A NaN or infinite target is dropped here, before it could reach a tween or a stored offset.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    mark_frame();
    const Point target{x, y};
    const Instant at = now();
    if (SmoothScroll* running = scroll_->smooth.find(id)) {
        Tween2& motion = running->motion;
        // Repeating the same target must not restart the tween, or a caller that asks again every
        // frame would keep pushing the arrival back.
        if (motion.to == target) return;
        // Starts from the interpolated value at this instant, so the view does not jump: a glide
        // from 0 to 100 that shows 60 and gets the target 200 goes on from 60 to 200.
        motion = Tween2{at, motion.duration, motion.easing, motion.value_at(at), target};
        return;
    }
    const Point current = current_scroll_offset(id);
    if (current == target) return;

    // Stays empty under reduced motion or an instant-scroll ancestor, which selects the direct
    // writes below.
    std::optional<Motion> motion;
    if (!motion_.reduce_motion && !instant_scroll_at(*this, id))
        motion = Motion::timed(theme_of(id).metrics.scroll_duration, Easing::cubic_out)
                     .scaled(motion_.scale);
    if (motion) {
        scroll_->smooth.entry(id) =
            SmoothScroll{Tween2{at, motion->duration, motion->easing, current, target}};
    } else if (is_scroll_container(record)) {
        store_scroll_offset(id, target);
    } else {
        // A text widget scrolls only vertically here, so x is ignored.
        scroll_->text_scroll_y.entry(id) = y;
    }
    show_scrollbars(id);
}

Point Ui::current_scroll_offset(WidgetId id) const {
    if (is_scroll_container(node(id))) return stored_scroll_offset(id);
    return Point{0.0f, scroll_axis_offset(id, axis_y)};
}

// Where the scroll will end up: the running tween's target, else the current offset. Relative
// scrolling built on this adds up even in mid-glide.
Point Ui::pending_scroll_offset(WidgetId id) const {
    node(id);
    if (const SmoothScroll* running = scroll_->smooth.find(id)) return running->motion.to;
    return current_scroll_offset(id);
}

// Stops the glide where it is: the offset keeps the value last written and the target is given up.
// Answers whether a glide was running.
bool Ui::end_smooth_scroll(WidgetId id) {
    node(id);
    if (!scroll_->smooth.vacate(id)) return false;
    show_scrollbars(id);
    return true;
}

std::size_t Ui::smooth_scroll_count() const {
    return scroll_->smooth.live_count();
}

void Ui::advance_smooth_scrolls(Instant now) {
    ScrollState& scroll = *scroll_;
    if (scroll.smooth.live_count() == 0) return;
    // Removal vacates a widget's entry, so every entry met here is a live widget's.
    scroll.smooth.retain([&](WidgetId id, SmoothScroll& running) {
        const WidgetNode& record = node(id);
        const Tween2& motion = running.motion;
        // A finished tween writes its exact target, not an interpolated value, and is then vacated
        // by the false answer. The callback writes only to the offset tables; adding to `smooth`
        // here could move the entries being walked.
        const bool finished = motion.finished_at(now);
        const Point value = finished ? motion.to : motion.value_at(now);
        if (is_scroll_container(record))
            scroll.offsets.entry(id) = value;
        else
            scroll.text_scroll_y.entry(id) = value.y;
        if (finished) show_scrollbars(id);
        return !finished;
    });
    mark_frame();
}

// Jumps every running scroll to its target. The tweens are cleared after the walk, since for_each
// is still reading them until then.
void Ui::finish_smooth_scrolls() {
    ScrollState& scroll = *scroll_;
    if (scroll.smooth.live_count() == 0) return;
    scroll.smooth.for_each([&](WidgetId id, const SmoothScroll& running) {
        if (is_scroll_container(node(id)))
            scroll.offsets.entry(id) = running.motion.to;
        else
            scroll.text_scroll_y.entry(id) = running.motion.to.y;
        show_scrollbars(id);
    });
    scroll.smooth.clear();
    mark_frame();
}

}  // namespace vorla
