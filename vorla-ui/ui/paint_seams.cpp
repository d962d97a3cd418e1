// What the paint pass asks of areas that paint their own pieces. Until each area lands its
// piece paints nothing: panels take the background painter, controls their base colour,
// images their own colours, and nothing reveals, leaves or shows a focus ring.

#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// Control motion fills these: panels with their fill fractions and sliding items, check
// boxes and sliders, the hover and press tint, the sliding-selection items and their looks.
void Ui::paint_panel(WidgetId id, const Rect& rect, PaintList& list) {
    paint_background(id, rect, node(id).fill, list);
}
void Ui::paint_checkbox(WidgetId, const Rect&, bool, PaintList&) {}
void Ui::paint_slider(WidgetId, const Rect&, const SliderContent&, PaintList&) {}
Rgba Ui::control_tint(WidgetId, Rgba base, std::optional<Rgba>) const {
    return base;
}
bool Ui::paint_indicator_item(WidgetId, const Rect&, PaintList&) {
    return false;
}
Rgba Ui::indicator_text_color(WidgetId, Rgba color) const {
    return color;
}
Rgba Ui::image_tint(WidgetId) const {
    return Rgba{1.0f, 1.0f, 1.0f, 1.0f};
}
std::span<const WidgetId> Ui::indicator_items(WidgetId) const {
    return {};
}
ItemLook Ui::item_look(WidgetId) const {
    return {};
}

// Anchored placement fills this: the arrow of a placed popup that shows one.
std::optional<PopupArrow> Ui::popup_arrow(WidgetId) const {
    return std::nullopt;
}

// Keyboard handling fills this: whether focus came by keyboard and shows.
bool Ui::focus_visible() const {
    return false;
}

}  // namespace vorla
