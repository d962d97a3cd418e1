#pragma once
// The Style of a container that stacks its children in one direction with a fixed gap,
// which the stock controls' builders start most of their panels from.

#include "vorla-ui/style.hpp"

namespace vorla {

inline Style gapped(StyleLayout::Direction direction, float gap) {
    Style style;
    style.layout.flex_direction = direction;
    style.layout.gap = StyleSize{StyleLength::px(gap), StyleLength::px(gap)};
    return style;
}

}  // namespace vorla
