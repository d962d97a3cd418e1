#pragma once
// The values of the geometry queries: what a widget's painting covers, where a text offset's
// caret stands, and a widget's painted displacement.

#include <cstdint>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"

namespace vorla {

// What a widget paints this frame, its subtree included unless it clips. Unstable while it
// or a descendant below its nearest clipping ancestor is sliding or fading from elsewhere;
// none for a widget the last full pass did not lay out.
struct PaintedBounds {
    enum class Kind : std::uint8_t { none, stable, unstable };

    Kind kind = Kind::none;
    Rect bounds;  // for a stable answer

    static PaintedBounds none() { return {}; }
    static PaintedBounds unstable() { return {Kind::unstable, {}}; }
    static PaintedBounds stable(const Rect& r) { return {Kind::stable, r}; }
    bool operator==(const PaintedBounds&) const = default;
};

// A text offset's caret point in window coordinates, with its line height.
struct CaretPoint {
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
};

// The displacement and the opacity factor a widget is painted with.
struct PaintedOffset {
    Point offset;
    float opacity = 1.0f;
};

// The part of `rect` inside `clip`: the larger origin on each axis and what is left to the
// nearer far edge, never a negative size: rectangles that do not meet give a zero width or
// height at the larger origin.
Rect intersect_clip(const Rect& clip, const Rect& rect);

}  // namespace vorla
