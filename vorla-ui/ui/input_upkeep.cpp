// The input-driven upkeep before layout: momentum, overscroll, touch presses, selection
// handles, advanced to the frame instant between the focus repair and the
// control motion.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// A fling scrolls on, slowing down (fling.cpp).
void advance_fling(Ui& ui, Instant now) {
    ui.step_fling(now);
}

// A resting finger shows the pressed look, then becomes a long press (touch.cpp).
void advance_touch_press(Ui& ui, Instant now) {
    ui.step_touch_hold(now);
}

// A held handle scrolls its text; the selection menu follows the selection (touch_select.cpp).
void update_selection_handles(Ui& ui) {
    ui.step_touch_selection(ui.now());
}

}  // namespace

void Ui::input_upkeep(Instant now) {
    advance_fling(*this, now);
    release_idle_overscroll();
    drop_finished_refreshes(now);
    spring_back_overscroll(now);
    advance_touch_press(*this, now);
    update_selection_handles(*this);
    update_tooltip(now);
}

}  // namespace vorla
