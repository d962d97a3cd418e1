// The input-driven upkeep before layout: momentum, overscroll, touch presses, selection
// handles and tooltips, advanced to the frame instant between the focus repair and the
// control motion.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// The after-layout motion fills this: a fling scrolls on, slowing down.
void Ui::advance_fling(Instant) {}

// The after-layout motion fills this: a touch held long enough becomes a long press.
void Ui::advance_touch_press(Instant) {}

// The after-layout motion fills this: the touch-selection handles follow the selection.
void Ui::update_selection_handles() {}

// The after-layout motion fills this: a scheduled tooltip shows once its delay is over.
void Ui::update_tooltip(Instant) {}

}  // namespace vorla
