// The input-driven upkeep before layout: momentum, overscroll, touch presses, selection
// handles, advanced to the frame instant between the focus repair and the
// control motion.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// A fling scrolls on, slowing down (fling.cpp).
void Ui::advance_fling(Instant now) { step_fling(now); }

// A resting finger shows the pressed look, then becomes a long press (touch.cpp).
void Ui::advance_touch_press(Instant now) { step_touch_hold(now); }

// A held handle scrolls its text; the selection menu follows the selection (touch_select.cpp).
void Ui::update_selection_handles() { step_touch_selection(now()); }

}  // namespace vorla
