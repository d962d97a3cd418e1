// The input-driven upkeep before layout: momentum, overscroll, touch presses, selection
// handles, advanced to the frame instant between the focus repair and the
// control motion.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

void Ui::input_upkeep(Instant now) {
    advance_fling(now);
    release_idle_overscroll();
    drop_finished_refreshes(now);
    spring_back_overscroll(now);
    advance_touch_press(now);
    update_selection_handles();
    update_tooltip(now);
}

// A fling scrolls on, slowing down (fling.cpp).
void Ui::advance_fling(Instant now) { step_fling(now); }

// A resting finger shows the pressed look, then becomes a long press (touch.cpp).
void Ui::advance_touch_press(Instant now) { step_touch_hold(now); }

// A held handle scrolls its text; the selection menu follows the selection (touch_select.cpp).
void Ui::update_selection_handles() { step_touch_selection(now()); }

}  // namespace vorla
