// The frame upkeep before layout: what every layout call brings up to the frame instant
// before the geometry is known, in the order the layout pass calls it. Control motion, the
// last step, is control_motion.cpp.

#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// A deadline that has come always brings a full pass.
void Ui::drop_passed_deadlines(Instant now) {
    if (pending_->wakeups.remove_due(now)) mark_frame();
}

}  // namespace vorla
