#pragma once
// How a resolved Style becomes a node's Style and its layout-engine style, shared by widget
// building and restyling: the text role filled in, lengths scaled to physical pixels, sides
// mirrored for a right-to-left Ui, and safe-area paddings grown by the window's insets.

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"

namespace vorla {

struct EdgeInsets;

struct PreparedStyle {
    Style style;                  // what the node takes its flags, font and look from
    TextStyle text_role;          // the role's values (body when the Style names none)
    float default_font_size = 0;  // physical pixels, for a Style without a font size
};

PreparedStyle prepare_style(const Style& resolved, const Typography& typography, float scale,
                            float text_scale, bool right_to_left);

// The layout-engine style of a prepared Style. A child of a scrolling parent does not shrink;
// each safe-area side's padding is `padding_before_insets` grown by the window's inset there.
flex::Style widget_layout_style(const Style& prepared, bool parent_scrolls,
                                const StyleEdges& padding_before_insets, const EdgeInsets& insets,
                                float scale);

// Each safe-area side's padding, when it is a length, grows by the window's inset on that
// side (physical pixels); the bottom takes the larger of the window's and the keyboard's.
void add_insets(flex::Edges<flex::Length>& padding, const SideFlags& sides,
                const EdgeInsets& insets, float scale);

bool any_side(const SideFlags& sides);

}  // namespace vorla
