#pragma once
// PaintState: what the paint pass keeps in the Ui while it walks the tree: the culling clip
// that children are tested against, and the sliding-selection indicator that the items of a
// sliding-selection container paint under. Both are narrowed for a subtree and put back after
// it, so a call of Ui::paint_widget leaves them as it found them. Beside them the text
// painters' per-widget lists and scratch.

#include <cstdint>
#include <vector>

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/text_paint_tables.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct CullingClip {
    bool active = false;
    Rect rect;
};

// The indicator between two items of a sliding-selection container while it slides; state 2
// means none (it rests on its target item, which paints itself).
struct SlidingIndicator {
    WidgetId container;
    Rect rect;
    CornerRadii radii{0.0f, 0.0f, 0.0f, 0.0f};
    Rgba fill;
    Rgba label;
    Rgba border_color;
    float border_width = 0.0f;
    BorderSides sides{true, true, true, true};
    std::uint8_t state = 2;
};

struct Theme;

// A focus ring's corner radii: per corner the node's radius when positive, else the theme's
// small radius (× scale), plus the ring's reach.
CornerRadii focus_ring_radii(const CornerRadii& radii, float reach, const Theme& theme,
                             float scale);

struct PaintState {
    CullingClip culling;
    SlidingIndicator indicator;
    std::vector<WidgetId> indicator_items;  // what Ui::indicator_items answered last
    TextPaintTables text;
};

}  // namespace vorla
