#pragma once
// LayoutPassState: what the layout pass leaves for everything else: the viewport it laid out,
// each widget's laid-out rect and content origin (physical pixels; a widget built since the
// last full pass has none), the painted bounds with the ordered-children index, the lists
// of widgets the after-layout steps work on, the fonts revision it last laid out with, and
// the instant of the current frame. Everything is kept between passes, so a pass over an
// unchanged tree allocates nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/child_ranges.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct LayoutPassState {
    // One widget waiting in the rect walk: its parent's content origin for it and whether
    // its subtree is shown.
    struct Visit {
        WidgetId id;
        Point origin;
        bool collect = false;
    };

    Rect viewport;  // physical pixels; origin (0, 0) after a full pass
    std::optional<Instant> frame_instant;
    std::uint64_t fonts_revision = 0;
    std::uint32_t texts_shaped = 0;     // in the running pass; the text measure counts
    bool scroll_focus_into_view = false;  // a request focus changes make, taken by a full pass

    SideTable<Rect> rects;
    SideTable<Point> content_origins;
    SideTable<Rect> painted_bounds;
    ChildRanges child_ranges;  // the ordered-children index beside the painted bounds

    // Filled by the rect walk of every full pass, in tree order; hidden subtrees are left out.
    std::vector<WidgetId> layout_motion_containers;
    std::vector<WidgetId> reveals;
    std::vector<WidgetId> selection_indicators;
    std::vector<WidgetId> scroll_containers;

    std::vector<Visit> walk;        // the rect walk's stack
    std::vector<WidgetId> moving;   // Ui::offset_subtree's stack

    void forget(WidgetId id) {
        rects.vacate(id);
        content_origins.vacate(id);
        painted_bounds.vacate(id);
        child_ranges.invalidate(id);
    }
};

}  // namespace vorla
