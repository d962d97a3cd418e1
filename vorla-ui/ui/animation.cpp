// Animated values in widget slots.

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Widget motion fills this: starts or retargets the slot's animation; until then it jumps.
void Ui::animate(WidgetId, std::uint8_t, float, float, const Motion&) {}

// Widget motion fills this: drops the slot's running animation.
void Ui::stop_animation(WidgetId, std::uint8_t) {}

// Control motion fills this: the control's transition towards on or off in its slots.
void Ui::animate_control(WidgetId, bool) {}

// Widget motion fills this: the property's transition from the old value to the node's new
// one with the widget's motion; until then a restyled property jumps.
void Ui::finish_motions(WidgetId, const StyleChange&) {}

}  // namespace vorla
