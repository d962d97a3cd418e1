#pragma once
// The border of one sticker form in its face frame: a rounded rectangle whose four corners
// have their own radii and whose four sides can bulge out or in. Counter-clockwise from the
// top-right corner; 32 points with no rounded corner, 64 with four.

#include <vector>

#include "app/scene/vec.hpp"

namespace tarvolen {

// Four values of a rectangle's sides, top, left, bottom, right.
struct Sides {
    float top = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
};

// Four values of a rectangle's corners, counter-clockwise from the top-right.
struct Corners {
    float top_right = 0.0f;
    float top_left = 0.0f;
    float bottom_left = 0.0f;
    float bottom_right = 0.0f;
};

// Half extents from the form's centre to each side (never negative: a broken invariant),
// corner radii (cut to what the two sides beside them allow) and side bulges (positive
// pushes the middle of a side outwards).
std::vector<Vec2> sticker_outline(Sides half_extents, Corners radii, Sides bulges);

}  // namespace tarvolen
