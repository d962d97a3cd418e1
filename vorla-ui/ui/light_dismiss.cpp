// Popup light dismiss: a press outside the topmost shown popup asks the app to stop building
// it. The Ui never closes a popup itself, since popups belong to the view; the next rebuild
// removes it.

#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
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

// The newest shown popover (not the tooltip or the touch-selection menu) goes unless the
// press lands inside it, on the anchor of one that is not modal, or on its arrow. With the
// pointer outside the window nothing is hit, so it goes without a hit test.
std::uint8_t Ui::dismiss_popup_on_press() {
    const Layers& layers = *layers_;
    if (layers.open_popups.empty()) return 2;
    std::optional<WidgetId> candidate;
    for (auto it = layers.open_popups.rbegin(); it != layers.open_popups.rend(); ++it)
        if (*it != layers.tooltip && *it != layers.touch_selection && shown(*it)) {
            candidate = *it;
            break;
        }
    if (!candidate) return 2;
    const bool modal = node(*candidate).modal;
    const PointerState& pointer = *pointer_;
    if (pointer.inside) {
        const Point at = pointer.position;
        const std::optional<WidgetId> hit = hit_test(at.x, at.y);
        if (hit && is_ancestor(*hit, *candidate)) return 2;
        const WidgetId* anchor = layers.anchors.find(*candidate);
        if (!modal && hit && anchor && contains(*anchor) && is_ancestor(*hit, *anchor)) return 2;
        if (anchor_point(*candidate, at.x, at.y)) return 2;
    }
    push_pending_event(UiEvent::DismissPopup{*candidate});
    return modal ? 1 : 0;
}

}  // namespace vorla
