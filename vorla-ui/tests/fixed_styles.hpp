#pragma once
// Styles of fixed-size boxes for layout tests: a box that keeps its size, and a column.

#include "vorla-ui/style.hpp"

namespace vorla::testing {

inline Style sized(float width, float height) {
    Style style;
    style.layout.size = StyleSize{StyleLength::px(width), StyleLength::px(height)};
    style.layout.flex_shrink = 0.0f;
    return style;
}

inline Style column(float width, float height) {
    Style style = sized(width, height);
    style.layout.flex_direction = StyleLayout::Direction::column;
    return style;
}

}  // namespace vorla::testing
