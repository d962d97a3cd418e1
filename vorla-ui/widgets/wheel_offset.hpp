#pragma once
// The one place where the wheel reads and sets its list's stored scroll offset.

#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;

// The list's stored vertical offset, device pixels; 0 when it never scrolled.
float wheel_list_offset(Ui& ui, WidgetId list);
// Stops a smooth scroll of the list, stores (0, max(y, 0)) as its offset and marks the Ui
// for a new layout and frame.
void place_wheel_list(Ui& ui, WidgetId list, float y);

}  // namespace vorla
