#pragma once
// The few layout settings the window frame and its side panels repeat: stacks with a gap,
// paddings per side, fixed sizes (which are also the minimum) and rounded corners, over
// vorla's box styles; rows centred across come from the view kit (centred_row). Lengths are
// logical pixels.

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/style.hpp"

namespace tarvolen::frame_style {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;

inline Style row(float gap) { return vorla::gapped(StyleLayout::Direction::row, gap); }
inline Style column(float gap) { return vorla::gapped(StyleLayout::Direction::column, gap); }

inline Style& centred(Style& style) {
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

inline Style& pad(Style& style, float left, float right, float top, float bottom) {
    style.layout.padding = {StyleLength::px(left), StyleLength::px(right), StyleLength::px(top),
                            StyleLength::px(bottom)};
    return style;
}

using vorla::fixed_size;
using vorla::fixed_width;
using vorla::grows;
using vorla::rounded;

}  // namespace tarvolen::frame_style
