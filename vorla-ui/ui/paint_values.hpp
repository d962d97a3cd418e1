#pragma once
// The small values the paint pass asks other areas for: a scroll bar's thumb, a scroll
// marker, a popup's arrow placement, the look of a sliding-selection item. Light on purpose:
// ui.hpp includes it.

#include <cstdint>
#include <vector>

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/palette.hpp"

namespace vorla {

struct DrawCommand;
using PaintList = std::vector<DrawCommand>;

// A scroll bar's thumb on one axis, with the track's start along that axis and the thumb's
// free travel (track length less thumb length, at least 0).
struct ScrollbarThumb {
    Rect rect;
    float track_start = 0.0f;
    float travel = 0.0f;
};

// A mark beside a vertical scroll bar: a position in [0, 1] of the scrolled range.
struct ScrollMarker {
    float position = 0.0f;
    Rgba color;
};

// Where a placed popup's arrow stands: the side it was placed on (0 above its anchor, 1
// below, 2 left of it, 3 right of it), the arrow's offset along that edge and its size in
// logical pixels.
struct PopupArrow {
    std::uint8_t side = 0;
    float offset = 0.0f;
    float size = 0.0f;
};

// How an item of a sliding-selection container looks: fill, label colour, and 1 for a
// button look, else 0.
struct ItemLook {
    Rgba fill;
    Rgba label;
    std::uint8_t state = 0;
};

}  // namespace vorla
