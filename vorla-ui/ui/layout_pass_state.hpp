#pragma once
// LayoutPassState: what the layout pass leaves for everything else: its pass count, the
// viewport it laid out, each widget's laid-out rect (physical pixels; a widget built since the
// last full pass has none), the cached child ranges, and the instant of the current frame.

#include <cstdint>
#include <optional>

#include "vorla-ui/ui/child_ranges.hpp"
#include "vorla-ui/ui/instant.hpp"
#include "vorla-ui/ui/rect.hpp"
#include "vorla-ui/ui/side_table.hpp"

namespace vorla {

struct LayoutPassState {
    std::uint64_t passes = 0;
    float viewport_width = 0.0f;  // physical pixels
    std::optional<Instant> frame_instant;
    SideTable<Rect> rects;
    ChildRanges child_ranges;
};

}  // namespace vorla
