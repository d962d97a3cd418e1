#pragma once
// The small values scrolling answers: a widget's extents on an axis, the strips its bars
// take and what a point hits on the scroll bars. Light on purpose: ui.hpp includes it.

#include <cstdint>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

inline constexpr std::uint8_t axis_x = 0;
inline constexpr std::uint8_t axis_y = 1;

// A point's coordinate on an axis.
inline float& on_axis(Point& p, std::uint8_t axis) { return axis == axis_x ? p.x : p.y; }
inline float on_axis(const Point& p, std::uint8_t axis) { return axis == axis_x ? p.x : p.y; }

// How much of the content a widget shows on one axis, and how long the content is.
struct ScrollExtent {
    float viewport = 0.0f;
    float content = 0.0f;

    // How far the content can scroll: never below 0.
    float range() const { return content - viewport > 0.0f ? content - viewport : 0.0f; }
    bool operator==(const ScrollExtent&) const = default;
};

// The strips a scroll container's shown bars take from its box, physical pixels: the
// vertical bar's on its right (on its left where that bar stands left), the horizontal bar's
// at its bottom. The content is laid out and clipped in the room left.
struct BarStrips {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const BarStrips&) const = default;
};

// A scroll-bar thumb under a point: its container, its axis and its box.
struct ThumbHit {
    WidgetId container;
    std::uint8_t axis = axis_y;
    Rect thumb;
};

// A scroll bar's strip off its thumb under a point.
struct BarHit {
    WidgetId container;
    std::uint8_t axis = axis_y;
};

}  // namespace vorla
