#pragma once
// Styles that tests build with: a box that keeps its size, a column, a multi-line input.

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

inline Style multiline() {
    Style style;
    style.multiline = true;
    return style;
}

}  // namespace vorla::testing
