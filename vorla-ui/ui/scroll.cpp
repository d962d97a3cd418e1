// Scrolling a widget's scroll containers.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Scrolling fills this: every scrolling ancestor scrolls until the widget's box, grown by
// the margin, shows.
void Ui::scroll_into_view(WidgetId, float) {}

// Scrolling fills this: the wheel's delta scrolls the nearest container at the widget that
// can take it; true when anything scrolled.
bool Ui::apply_scroll_delta(WidgetId, float, float, bool) { return false; }

// Scrolling fills this: a primary press on a scroll bar starts a thumb drag; true when it did.
bool Ui::press_scroll_bar() { return false; }

// Scrolling fills this: the dragged thumb's start goes to a coordinate along its axis.
void Ui::drag_thumb_to(float) {}

}  // namespace vorla
