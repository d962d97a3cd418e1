#pragma once
// The few style settings the Analysis page's two parts repeat: fixed lengths (which are also
// the minimum), paddings, rounded corners and rows.

#include "vorla-ui/style.hpp"
#include "vorla-ui/widgets/box_style.hpp"

namespace tarvolen::page_style {

using vorla::Style;
using vorla::StyleLength;

inline Style row(float gap) {
    return vorla::gapped(vorla::StyleLayout::Direction::row, gap);
}

using vorla::fixed_height;
using vorla::fixed_width;

inline Style& padding(Style& style, float x, float y) {
    style.layout.padding = {StyleLength::px(x), StyleLength::px(x), StyleLength::px(y),
                            StyleLength::px(y)};
    return style;
}

using vorla::rounded;

// An empty panel `width` wide that keeps two neighbours apart.
inline Style spacer(float width) {
    Style style;
    fixed_width(style, width);
    return style;
}

}  // namespace tarvolen::page_style
