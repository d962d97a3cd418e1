// The window frame an app draws itself: the resize band along the window's border, the
// frame roles of widgets (resize grips, a title bar that moves the window), and the requests
// a press on them leaves for the window host.

#include <cmath>
#include <utility>

#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::set_window_frame(const WindowFrame& frame) {
    pointer_->frame = frame;
    mark_frame();
}

std::optional<std::uint8_t> Ui::frame_edge_at(float x, float y) const {
    const WindowFrame& frame = pointer_->frame;
    const float c = frame.border_width * scale_factor_;
    if (!frame.own_frame || !(c > 0.0f)) return std::nullopt;
    const float px = x - frame.content.x;
    const float py = y - frame.content.y;
    const float w = frame.content.width;
    const float h = frame.content.height;
    if (!std::isfinite(px) || !std::isfinite(py) || !(px >= 0.0f && px < w && py >= 0.0f && py < h))
        return std::nullopt;
    const float corner = 3.0f * c;
    if ((py < c && px < corner) || (px < c && py < corner)) return 4;
    if ((py < c && px >= w - corner) || (px >= w - c && py < corner)) return 5;
    if ((px < c && py >= h - corner) || (py >= h - c && px < corner)) return 6;
    if ((px >= w - c && py >= h - corner) || (py >= h - c && px >= w - corner)) return 7;
    if (py < c) return 0;
    if (py >= h - c) return 1;
    if (px < c) return 2;
    if (px >= w - c) return 3;
    return std::nullopt;
}

std::uint8_t Ui::window_zone_at(float x, float y, std::optional<WidgetId> hit) const {
    constexpr std::uint8_t none = 254;
    // The nearest role at or above the widget; an interactive or disabled widget keeps its
    // ancestors' roles from reaching the point.
    auto walk = [this](WidgetId from) -> std::uint8_t {
        for (WidgetId at = from; !at.is_none();) {
            const WidgetNode& record = node(at);
            if (record.disabled || is_interactive(record)) return none;
            if (record.window_role != none) return record.window_role;
            at = record.parent;
        }
        return none;
    };
    if (!hit) return none;
    if (const std::uint8_t role = walk(*hit); role != none) return role;
    // The surface of a modal dialog shows the frame beneath it.
    if (hit != top_layer() || !node(*hit).modal) return none;
    const std::optional<WidgetId> beneath = hit_beneath_layers(x, y);
    return beneath ? walk(*beneath) : none;
}

void Ui::queue_window_request(WindowRequest request) {
    pointer_->window_requests.push_back(request);
    mark_frame();
}

std::vector<WindowRequest> Ui::take_window_requests() {
    return std::exchange(pointer_->window_requests, {});
}

}  // namespace vorla
