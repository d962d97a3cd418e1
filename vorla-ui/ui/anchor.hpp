#pragma once
// Anchored placement: a popup sits beside its anchor (a widget's rect, the caret of a widget
// being edited, or a fixed rectangle) on the side asked for, flipped to the opposite side when
// it does not fit there, aligned along the anchor and kept 4 × scale inside the safe area,
// with an optional arrow pointing at the anchor. The geometry is pure; the entry keeps the
// last placement, which a popup falls back to whenever its anchor cannot be found.

#include <cstdint>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// Requested sides: `before` is left in a left-to-right Ui and right in a right-to-left one.
inline constexpr std::uint8_t side_above = 0;
inline constexpr std::uint8_t side_below = 1;
inline constexpr std::uint8_t side_before = 2;
inline constexpr std::uint8_t side_after = 3;
// Placed sides, after flipping and mirroring: 0 above, 1 below, 2 left of, 3 right of.
inline constexpr std::uint8_t side_unplaced = 255;

// What the geometry needs of an entry; lengths in logical pixels.
struct AnchorSpec {
    bool arrow = false;
    float arrow_size = 8.0f;
    float gap = 4.0f;
    bool flip = true;
    std::uint8_t align = 0;  // 0 start, 1 centre, 2 end
    std::uint8_t side = side_below;
};

struct AnchorPlacement {
    float x = 0.0f;  // relative to the safe area's origin
    float y = 0.0f;
    std::uint8_t chosen_side = side_below;
    std::uint8_t placed_side = side_below;
    bool arrow_shown = false;
    float arrow_offset = 0.0f;  // the tip along the popup's edge from its left or top
};

// The popup's top-left corner for a popup of `width` × `height` beside `anchor` (relative to
// the safe area's origin) in a safe area of `area_width` × `area_height`.
AnchorPlacement anchored_position(float width, float height, const Rect& anchor,
                                  float area_width, float area_height, const AnchorSpec& spec,
                                  float corner_radius, float scale, bool right_to_left);

enum class AnchorKind : std::uint32_t { widget = 0, caret = 1, fixed = 2 };

// One popup's anchor settings with the results of its last placement.
struct AnchorEntry {
    AnchorSpec spec;
    AnchorKind kind = AnchorKind::widget;
    Rect rectangle;  // kind fixed, physical pixels
    WidgetId anchor;  // kinds widget and caret
    bool slide = false;  // a running slide-in turns toward the side placed on

    std::uint8_t chosen_side = side_below;
    std::uint8_t placed_side = side_unplaced;
    bool arrow_shown = false;
    float arrow_offset = 0.0f;
    bool placed = false;
    Point placed_position;
};

}  // namespace vorla
