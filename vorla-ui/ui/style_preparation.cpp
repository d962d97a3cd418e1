/*
 * Turns a resolved Style into the scaled, mirrored Style of a node, and that into a layout style.
 * prepare_style runs first and works on a copy, filling in the text role, then scaling, then
 * mirroring. widget_layout_style takes its result and adds the safe-area insets last, because they
 * depend on the window.
 */
#include "vorla-ui/ui/style_preparation.hpp"

#include <algorithm>
#include <utility>

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// A right-to-left locale lays the box out mirrored: start and end sides trade places.
void mirror(Style& style) {
    // Physical left and right are swapped, so a margin of 4 left and 10 right becomes 10 left and
    // 4 right. Mirroring twice would undo the swaps.
    StyleLayout& l = style.layout;
    std::swap(l.margin.left, l.margin.right);
    std::swap(l.padding.left, l.padding.right);
    std::swap(l.border.left, l.border.right);
    l.direction = StyleLayout::TextDirection::right_to_left;
    std::swap(style.border_sides.left, style.border_sides.right);
    if (style.corner_radii) {
        CornerRadii& r = *style.corner_radii;
        std::swap(r[0], r[1]);  // top-left and top-right
        std::swap(r[2], r[3]);  // bottom-right and bottom-left
    }
}

}  // namespace

bool any_side(const SideFlags& sides) {
    return sides.top || sides.right || sides.bottom || sides.left;
}

// Insets come unscaled and are multiplied by `scale`, while the padding is already in physical
// pixels: a padding of 16 with an inset of 20 at scale 2 becomes 56.
void add_insets(flex::Edges<flex::Length>& padding, const SideFlags& sides,
                const EdgeInsets& insets, float scale) {
    auto grow = [scale](flex::Length& length, float inset) {
        const float added = inset * scale;
        // Paddings in other units stay as they are, and a negative or NaN inset is ignored, so a
        // padding never shrinks.
        if (length.unit == flex::Unit::Px && added > 0.0f) length.value += added;
    };
    if (sides.top) grow(padding.top, insets.top);
    if (sides.right) grow(padding.right, insets.right);
    // The larger one is used, not the sum: a window inset of 34 and a keyboard of 300 add 300.
    if (sides.bottom) grow(padding.bottom, std::max(insets.bottom, insets.keyboard_bottom));
    if (sides.left) grow(padding.left, insets.left);
}

PreparedStyle prepare_style(const Style& resolved, const Typography& typography, float scale,
                            float text_scale, bool right_to_left) {
    PreparedStyle out{resolved, typography.role(TextRole::body), 0.0f};
    Style& adjusted = out.style;
    // A text_style outside the role range names no role: text_role stays body and the Style's font
    // fields are left alone.
    if (adjusted.text_style < text_role_count) {
        out.text_role = typography.role(static_cast<TextRole>(adjusted.text_style));
        // Filled in before the scaling below, so the role's size goes through the same steps as an
        // explicit one.
        if (!adjusted.font_size) adjusted.font_size = out.text_role.size;
        // 400 may just mean that no weight was set, so the flag decides: a Style that asks for 400
        // explicitly keeps it, even under a bold role.
        if (adjusted.font_weight == 400 &&
            (adjusted.explicit_flags & explicit_field::font_weight) == 0)
            adjusted.font_weight = out.text_role.weight;
        if (adjusted.font_family == 0 &&
            (adjusted.explicit_flags & explicit_field::font_family) == 0)
            adjusted.font_family = out.text_role.family;
    }
    // A body size of 14 at scale 2 and text scale 1.25 gives 35.
    out.default_font_size = typography.body_size * scale * text_scale;
    adjusted.scale(scale);
    if (adjusted.font_size) *adjusted.font_size *= text_scale;
    if (right_to_left) mirror(adjusted);
    return out;
}

flex::Style widget_layout_style(const Style& prepared, bool parent_scrolls,
                                const StyleEdges& padding_before_insets, const EdgeInsets& insets,
                                float scale) {
    flex::Style layout = prepared.to_layout();
    if (parent_scrolls) layout.flex_shrink = 0.0f;
    if (any_side(prepared.safe_area_sides)) {
        // Starts again from the paddings without insets, so a restyle or a changed inset does not
        // add to an earlier one. All four sides are replaced, though only the flagged ones grow.
        layout.padding = layout_edges(padding_before_insets);
        add_insets(layout.padding, prepared.safe_area_sides, insets, scale);
    }
    return layout;
}

}  // namespace vorla
