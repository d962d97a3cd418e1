// Animated values in widget slots.

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Widget motion fills this: starts or retargets the slot's animation; until then it jumps.
void Ui::animate(WidgetId, std::uint8_t, float, float, const Motion&) {}

// Widget motion fills this: drops the slot's running animation.
void Ui::stop_animation(WidgetId, std::uint8_t) {}

}  // namespace vorla
