// What frames, wake-ups and the shared input operations read of areas not built yet. Until
// each lands: no ghosts overlay the layers, nothing moves by itself beyond hooks and the
// painted motions, a text input has no caret rect, a removed widget
// leaves at once, and cut and paste edit without an undo step.

#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Leaving widgets fill these: the overlay entries of the leaving list in list order, the ids
// recorded with each, and LeavingWidget::paint_snapshot of an entry with its current offset.
std::size_t Ui::overlay_ghost_count() const {
    return 0;
}
std::span<const WidgetId> Ui::overlay_ghost_ids(std::size_t) const {
    return {};
}
void Ui::paint_overlay_ghost(std::size_t, PaintList&) {}
// Leaving widgets fill this: the widget's exit motion, run when it is removed.
void Ui::set_exit_motion(WidgetId, const Motion&) {}


}  // namespace vorla
