#pragma once
// The sizing and spacing rules that panels are built from, written once so that builders
// state what a box is rather than which Style fields make it: a stack with an even gap, a
// fixed size, padding, one radius on all four corners, and growing into the room left.
// The setters change the style in place and return it, so they chain; lengths are logical
// pixels.

#include "vorla-ui/style.hpp"

namespace vorla {

// One radius on all four corners.
inline constexpr CornerRadii all_corners(float radius) { return {radius, radius, radius, radius}; }

// The same gap between rows and between columns.
inline Style& even_gap(Style& style, float gap) {
    style.layout.gap = StyleSize{StyleLength::px(gap), StyleLength::px(gap)};
    return style;
}

// A container that stacks its children in one direction, `gap` apart.
inline Style gapped(StyleLayout::Direction direction, float gap) {
    Style style;
    style.layout.flex_direction = direction;
    even_gap(style, gap);
    return style;
}

// A width and height that are also the minimum, so that a crowded parent cannot squeeze them.
inline Style& fixed_size(Style& style, float width, float height) {
    style.layout.size = StyleSize{StyleLength::px(width), StyleLength::px(height)};
    style.layout.min_size = style.layout.size;
    return style;
}

inline Style& fixed_width(Style& style, float width) {
    style.layout.size.width = StyleLength::px(width);
    style.layout.min_size.width = StyleLength::px(width);
    return style;
}

inline Style& fixed_height(Style& style, float height) {
    style.layout.size.height = StyleLength::px(height);
    style.layout.min_size.height = StyleLength::px(height);
    return style;
}

// `x` on the left and right, `y` on the top and bottom.
inline Style& padding(Style& style, float x, float y) {
    style.layout.padding = StyleEdges{StyleLength::px(x), StyleLength::px(x), StyleLength::px(y),
                                      StyleLength::px(y)};
    return style;
}

inline Style& rounded(Style& style, float radius) {
    style.corner_radii = all_corners(radius);
    return style;
}

// Grows into the room its parent leaves along its direction, and may shrink to nothing both
// ways, so that its content cannot hold the parent open.
inline Style& grows(Style& style) {
    style.layout.flex_grow = 1;
    style.layout.min_size = StyleSize{StyleLength::px(0), StyleLength::px(0)};
    return style;
}

}  // namespace vorla
