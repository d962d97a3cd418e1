#pragma once
// How alignment keywords share free space: along a run of boxes (content distribution)
// and for one box within its area (self alignment). Free space below 0 means overflow;
// safe alignment then falls back to start.

#include <cstdint>

#include "vorla-ui/flex/style.hpp"

namespace vorla::flex::detail {

// Offset of the first box and extra space between boxes for `count` boxes.
inline void distribute(Alignment a, float free, std::uint32_t count, float& first, float& between) {
    first = 0.0f;
    between = 0.0f;
    if (a.safety == Safety::Safe && free < 0.0f) return;
    switch (a.keyword) {
        case Align::End:
        case Align::FlexEnd:
        case Align::SelfEnd:
            first = free;
            break;
        case Align::Center:
            first = free / 2.0f;
            break;
        // The distributed keywords fall back to start when there is no room to share.
        case Align::SpaceBetween:
            if (free > 0.0f && count > 1) between = free / static_cast<float>(count - 1);
            break;
        case Align::SpaceAround:
            if (free > 0.0f && count > 0) {
                between = free / static_cast<float>(count);
                first = between / 2.0f;
            }
            break;
        case Align::SpaceEvenly:
            if (free > 0.0f) {
                between = free / static_cast<float>(count + 1);
                first = between;
            }
            break;
        default:
            break;
    }
}

// Offset of one box within its area; `flipped` when the box's own direction runs against
// the area's on this axis, which swaps self-start and self-end.
inline float self_offset(Alignment a, float free, bool flipped) {
    if (a.safety == Safety::Safe && free < 0.0f) return 0.0f;
    switch (a.keyword) {
        case Align::End:
        case Align::FlexEnd:
            return free;
        case Align::SelfStart:
            return flipped ? free : 0.0f;
        case Align::SelfEnd:
            return flipped ? 0.0f : free;
        case Align::Center:
            return free / 2.0f;
        case Align::SpaceAround:
        case Align::SpaceEvenly:
            return free > 0.0f ? free / 2.0f : 0.0f;
        default:
            return 0.0f;
    }
}

}  // namespace vorla::flex::detail
