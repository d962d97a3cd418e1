// Sliding selection indicators after layout: each sliding-selection container's indicator
// heads for its first selected item; with none selected its motion goes.

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// The clock is read once, so the indicators of one pass all move on the same time.
void Ui::slide_selection_indicators() {
    const std::vector<WidgetId>& containers = layout_pass_->selection_indicators;
    if (containers.empty()) return;
    const Instant at = now();
    for (const WidgetId container : containers) {
        const std::span<const WidgetId> items = indicator_items(container);
        std::optional<std::size_t> selected;
        // Selection is read from the item's effective style: a background kind below 2 counts as
        // selected. The loop stops at the first such item.
        for (std::size_t i = 0; i < items.size() && !selected; ++i)
            if (node(items[i]).build.effective_style.background_kind < 2) selected = i;
        if (!selected) {
            hooks().remove_keyed(container, slot_key(indicator_slot));
            continue;
        }
        std::optional<Motion> motion;
        // Stays empty when motion is reduced or switched off for this container.
        if (!motion_.reduce_motion && !motion_off_for(container))
            motion = Motion::timed(theme_of(container).metrics.motion_normal, Easing::cubic_out)
                         .scaled(motion_.scale);
        // The animated value is the item's index, not a pixel position: the third item gives 2.0.
        AnimatedValue::tick(hooks().entry(container), container, slot_key(indicator_slot),
                            static_cast<float>(*selected), motion, at);
    }
}

}  // namespace vorla
