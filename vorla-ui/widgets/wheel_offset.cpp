#include "vorla-ui/widgets/wheel_offset.hpp"

#include <algorithm>

#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

float wheel_list_offset(Ui& ui, WidgetId list) {
    const Point* stored = ui.scroll_state().offsets.find(list);
    return stored ? stored->y : 0.0f;
}

// Scrolling forwards this to its offset setter, which also ends a smooth scroll of the list;
// no smooth scrolls run before it.
void place_wheel_list(Ui& ui, WidgetId list, float y) {
    ui.scroll_state().offsets.entry(list) = Point{0.0f, std::max(y, 0.0f)};
    ui.mark_frame();
}

}  // namespace vorla
