/*
 * Passes a wheel list's vertical offset to and from the Ui, holding x at 0.
 */
#include "vorla-ui/widgets/wheel_offset.hpp"

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

float wheel_list_offset(Ui& ui, WidgetId list) { return ui.current_scroll_offset(list).y; }

void place_wheel_list(Ui& ui, WidgetId list, float y) { ui.set_scroll_offset(list, 0.0f, y); }

}  // namespace vorla
