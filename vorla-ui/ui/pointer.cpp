// Pointer state and hit testing.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Input handling fills this from its hover and press records.
std::uint8_t Ui::pointer_state(WidgetId) const {
    return 0;
}

// Input handling fills this: the widget under a window point, layers from the top (a modal
// layer ends the search), drag handles first.
std::optional<WidgetId> Ui::hit_test(float, float) const {
    return std::nullopt;
}

// Input handling fills this: the topmost widget of the subtree under the point, within clips.
std::optional<WidgetId> Ui::hit_test_subtree(WidgetId, float, float) const {
    return std::nullopt;
}

// Input handling fills this: the hovered widget found again under the pointer.
bool Ui::update_hover() {
    return false;
}

// Input handling fills this: the intersection of the widget's clipping ancestors' rects.
std::optional<Rect> Ui::clipped_rect(WidgetId) const {
    return std::nullopt;
}

}  // namespace vorla
