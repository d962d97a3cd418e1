/*
 * Compares two Styles property by property and records, for each that differs, the value the node
 * holds at that moment. It therefore has to run before the new Style is written to the node, or
 * the recorded values would already be the new ones.
 */
#include "vorla-ui/ui/style_change.hpp"

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

std::array<float, 4> channels(Rgba color) {
    return {color.r, color.g, color.b, color.a};
}

}  // namespace

StyleChanges style_changes(const Style& old, const Style& now, const WidgetNode& node,
                           Rgba theme_text) {
    StyleChanges out;
    auto add = [&out](StyleChange::Kind kind, std::array<float, 4> value) {
        // There is no bounds check: the five calls below exactly fit the five slots of `items`.
        out.items[out.count++] = StyleChange{kind, value};
    };
    using Kind = StyleChange::Kind;
    if (!(old.background == now.background)) add(Kind::background, channels(node.fill));
    if (!(old.text_color == now.text_color))
        add(Kind::text_color, channels(node.text_color.value_or(theme_text)));
    if (!(old.offset_x == now.offset_x && old.offset_y == now.offset_y))
        add(Kind::offset, {node.offset_x, node.offset_y, 0.0f, 0.0f});
    if (!(old.border_color == now.border_color))
        add(Kind::border_color, channels(node.border_color));
    if (!(old.opacity == now.opacity)) add(Kind::opacity, {node.opacity, 0.0f, 0.0f, 0.0f});
    return out;
}

}  // namespace vorla
