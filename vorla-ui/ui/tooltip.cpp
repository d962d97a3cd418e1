// Tooltips: a widget's tooltip is due once the pointer has rested on it for the tooltip
// delay; the frame upkeep builds the popup that shows it, right of and below the pointer. A
// press hides it and keeps tooltips away until the pointer moves onto another owner; a long
// press shows one at once.

#include <algorithm>

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// Two pieces of state drive this code: the hover record in pointer_->tooltip, saying whose tooltip
// is due and since when, and layers_->tooltip, the popup on screen. tooltip_text settles both who
// can own a tooltip and what it says; a widget's own tooltip wins over its error text, which
// counts only when the effective style's tooltip is set. schedule_tooltip fills in the hover
// record, update_tooltip turns it into a popup, and hide_tooltip takes that down. update_tooltip
// does nothing while a popup is recorded, so a new owner needs hide_tooltip first.
const std::string* tooltip_text(const WidgetNode& record) {
    if (record.tooltip) return &*record.tooltip;
    if (record.build.effective_style.tooltip && record.error_text) return &*record.error_text;
    return nullptr;
}

void Ui::hide_tooltip() {
    // The record is emptied before the check, so it is freed even when the popup has already gone
    // from the tree.
    const std::optional<WidgetId> shown = std::exchange(layers_->tooltip, std::nullopt);
    if (!shown || !contains(*shown)) return;
    // Comes before remove because theme_of reads the popup's node.
    set_exit_motion(*shown, Motion::timed(theme_of(*shown).metrics.motion_fast, Easing::cubic_out));
    remove(*shown);
}

void Ui::update_tooltip(Instant now) {
    TooltipHover& due = pointer_->tooltip;
    if (!due.since || due.candidate.is_none() || layers_->tooltip || due.suppressed) return;
    if (now - *due.since < timings_.tooltip_delay) return;
    if (!pointer_->pressed.is_none() || !root_) return;
    // A widget removed since it was scheduled shows nothing; removal clears the schedule too.
    if (!contains(due.candidate)) return;
    const std::string* text = tooltip_text(node(due.candidate));
    if (!text || !pointer_->inside) return;

    const Theme& theme = theme_of(due.candidate);
    Style style;
    style.role("tooltip");
    style.background = theme.palette.popover;
    style.text_color = theme.palette.text;
    style.border_color = theme.palette.border;
    style.border_width = theme.metrics.border_width;
    style.corner_radii = CornerRadii{theme.metrics.radius_medium, theme.metrics.radius_medium,
                                     theme.metrics.radius_medium, theme.metrics.radius_medium};
    style.text_style = static_cast<std::uint8_t>(TextRole::small);
    style.opacity = std::clamp(theme.palette.popover.a * theme.metrics.shadow_small.opacity,
                               0.0f, 1.0f);
    style.layout.max_size.width = StyleLength::px(320.0f);
    style.layout.padding = StyleEdges{StyleLength::px(8.0f), StyleLength::px(8.0f),
                                      StyleLength::px(4.0f), StyleLength::px(4.0f)};
    style.hit_transparent = true;
    if (!due.warm)
        style.transitions[static_cast<std::size_t>(TransitionSlot::appear)] = StyleTransition{
            0.0f, 0.0f, 0.0f, Motion::timed(theme.metrics.motion_fast, Easing::cubic_out)};
    // Copied before style is moved into the popup. The label keeps the text settings and hit
    // transparency but drops the box, which the popup already draws.
    Style label = style;
    label.layout = StyleLayout{};
    label.background = Rgba{};
    label.border_width = 0.0f;
    label.corner_radii.reset();
    label.transitions = {};
    label.opacity = 1.0f;

    const std::string shown = *text;
    // The pointer is in scaled pixels and the popup offsets are not: at scale 2, x 200 becomes 200
    // / 2 + 12 = 112.
    const float s = scale_factor_;
    const WidgetId popup = this->popup(StyleLength::px(pointer_->position.x / s + 12.0f),
                                       StyleLength::px(pointer_->position.y / s + 18.0f),
                                       std::move(style));
    add_widget(popup, LabelContent{shown}, std::move(label));
    layers_->tooltip = popup;
    due.warm = true;
}

bool Ui::schedule_tooltip(WidgetId id) {
    std::optional<WidgetId> owner;
    for (WidgetId at = id; !at.is_none(); at = node(at).parent) {
        if (tooltip_text(node(at))) {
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
    // Backdated so the delay has already passed. With a 500 ms delay, a clock at 2 s gives 1.5 s
    // and is due at once; at 0.3 s the subtraction would go before the clock's zero, so the full
    // delay is waited.
    tooltip.since = at - Instant{} < delay ? at : at - delay;
    return true;
}

}  // namespace vorla
