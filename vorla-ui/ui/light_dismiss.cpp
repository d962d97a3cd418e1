// Popup light dismiss: a press outside the topmost shown popup asks the app to stop building
// it. The Ui never closes a popup itself, since popups belong to the view; the next rebuild
// removes it.

#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

std::optional<WidgetId> Ui::light_dismiss_target(std::optional<WidgetId> hit) const {
    const Layers& layers = *layers_;
    for (auto it = layers.open_popups.rbegin(); it != layers.open_popups.rend(); ++it) {
        const WidgetId popup = *it;
        if (popup == layers.tooltip || popup == layers.touch_selection || !shown(popup)) continue;
        // Only the topmost shown popup counts; a modal one is never dismissed this way.
        if (node(popup).modal || (hit && is_ancestor(*hit, popup))) return std::nullopt;
        return popup;
    }
    return std::nullopt;
}

void Ui::light_dismiss(float x, float y) {
    if (layers_->open_popups.empty()) return;
    if (const std::optional<WidgetId> popup = light_dismiss_target(hit_test(x, y)))
        queue_dismiss_request(*popup);
}

// The popover records fill this: a press outside the newest shown popover asks to close it
// (0 it was not modal, 1 it was); 2 when nothing was dismissed.
std::uint8_t Ui::dismiss_popup_on_press() { return 2; }

}  // namespace vorla
