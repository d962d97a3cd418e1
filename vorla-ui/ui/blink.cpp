// The caret blink: visible for one period, hidden for the next, counted from the instant the
// caret last moved; it blinks only while the window has the keyboard focus and a text input
// is edited, and shows steadily otherwise.

#include "vorla-ui/ui/blink_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// Whole periods since the blink started; an instant before the start counts as none.
std::int64_t periods_since(Instant start, Instant at, std::chrono::nanoseconds period) {
    return at <= start ? 0 : (at - start) / period;
}

}  // namespace

bool Ui::caret_blink_visible() const {
    return blink_->painted_visible;
}

bool Ui::caret_blinks() const {
    return timings_.caret_blink.count() > 0 && input_->window_focused && focus_->edited &&
           blink_->start;
}

bool Ui::caret_visible_at(Instant at) const {
    if (!caret_blinks()) return true;
    return periods_since(*blink_->start, at, timings_.caret_blink) % 2 == 0;
}

std::optional<Instant> Ui::next_caret_change(Instant at) const {
    if (!caret_blinks()) return std::nullopt;
    const std::chrono::nanoseconds period = timings_.caret_blink;
    const Instant start = *blink_->start;
    return start + period * (periods_since(start, at, period) + 1);
}

}  // namespace vorla
