#pragma once
// The few style settings the Analysis page's two parts repeat: fixed lengths (which are also
// the minimum), paddings, rounded corners and rows.

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/style.hpp"

namespace tarvolen::page_style {

using vorla::Style;

inline Style row(float gap) {
    return vorla::gapped(vorla::StyleLayout::Direction::row, gap);
}

using vorla::fixed_height;
using vorla::fixed_width;

using vorla::padding;
using vorla::rounded;

// An empty panel `width` wide that keeps two neighbours apart.
inline Style spacer(float width) {
    Style style;
    fixed_width(style, width);
    return style;
}

}  // namespace tarvolen::page_style
