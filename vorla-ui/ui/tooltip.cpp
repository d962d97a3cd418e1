// Tooltips: a widget's tooltip is due once the pointer has rested on it for the tooltip
// delay; the layout pass builds the popup that shows it. A press hides it and keeps tooltips
// away until the pointer moves onto another owner; a long press shows one at once.

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::hide_tooltip() {
    const std::optional<WidgetId> shown = std::exchange(layers_->tooltip, std::nullopt);
    if (!shown || !contains(*shown)) return;
    set_exit_motion(*shown, Motion::timed(theme_of(*shown).metrics.motion_fast, Easing::cubic_out));
    remove(*shown);
}

bool Ui::schedule_tooltip(WidgetId id) {
    std::optional<WidgetId> owner;
    for (WidgetId at = id; !at.is_none(); at = node(at).parent) {
        const WidgetNode& record = node(at);
        if (record.tooltip || record.build.effective_style.tooltip) {
            owner = at;
            break;
        }
    }
    if (!owner) return false;
    hide_tooltip();
    TooltipHover& tooltip = pointer_->tooltip;
    tooltip.suppressed = false;
    tooltip.candidate = *owner;
    const Instant at = now();
    const std::chrono::nanoseconds delay = timings_.tooltip_delay;
    tooltip.since = at - Instant{} < delay ? at : at - delay;
    return true;
}

}  // namespace vorla
