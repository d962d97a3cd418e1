// Touch input and trackpad gestures, as input dispatch reaches them.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Touch dispatch fills this: a finger going down, moving or lifting.
bool Ui::route_touch(const InputEvent&) { return true; }

// Touch gestures fill this: a pinch (kind 0) or rotation (kind 1) step of a trackpad.
bool Ui::trackpad_gesture(std::uint8_t, float, std::uint8_t) { return true; }

// Touch gestures fill this: a running finger drag of a widget ends.
void Ui::finish_widget_drag() {}

// Touch dispatch fills this: losing the window focus ends running gestures and drops every
// finger.
void Ui::end_touch_gestures() {}

}  // namespace vorla
