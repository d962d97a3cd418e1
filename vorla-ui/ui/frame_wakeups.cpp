// The window host's two questions: whether to draw a frame now, and how long it may sleep.
// A wrong answer burns a core or freezes a caret, a tooltip or a chord's wait, so both read
// only flags, counts and the one list of wake-up deadlines, and each reads the clock once.

#include <algorithm>

#include "vorla-ui/ui/blink_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"

namespace vorla {

// Something moves by itself: a motion of the layout and paint pass, a running widget hook, a
// smooth scroll, or the last paint asked for another frame.
bool Ui::frame_animating() const {
    return motions_running() || paint_motions_live() ||
           (hooks_->live_count() != 0 && hooks_->any_running()) || smooth_scroll_count() != 0 ||
           flags_.keep_painting;
}

bool Ui::wants_frame() const {
    if (flags_.needs_frame) return true;
    const Instant at = now();
    if (caret_blinks() ? caret_visible_at(at) != blink_->painted_visible : !blink_->painted_visible)
        return true;
    if (frame_animating()) return true;
    const std::optional<Instant> deadline = pending_->wakeups.earliest();
    return deadline && *deadline <= at;
}

std::optional<Instant> Ui::next_wakeup() const {
    const Instant at = now();
    if (frame_animating() || flags_.events_waiting) return at;
    std::optional<Instant> earliest;
    auto consider = [&](std::optional<Instant> candidate) {
        if (candidate && (!earliest || *candidate < *earliest)) earliest = candidate;
    };
    const TooltipHover& tooltip = pointer_->tooltip;
    if (tooltip.since && !tooltip.candidate.is_none() && !layers_->tooltip && !tooltip.suppressed)
        consider(*tooltip.since + timings_.tooltip_delay);
    consider(next_caret_change(at));
    consider(pending_->wakeups.earliest());
    return earliest;
}

}  // namespace vorla
