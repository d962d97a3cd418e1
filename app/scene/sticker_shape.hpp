#pragma once
// StickerShape: one sticker form made into a surface. The sticker lies on a rounded box of
// half size 0.502 around its cubie's centre (0.012 above the body), so where its outline
// reaches past the flat part it bends over the box's rounded rim: then the surface has four
// rings of vertices from the flat part out to the outline, else one (a flat fan). All
// coordinates are in the face frame, the third one the height along the face's normal.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/scene/vec.hpp"

namespace tarvolen {

struct StickerVertex {
    Vec3 position;
    Vec3 normal;  // unit length
};

// Where the sticker's side wall runs at one outline point: from the top surface down to the
// body, facing along the outline's outward 2D normal.
struct RimPoint {
    Vec3 upper;
    Vec3 lower;
    Vec2 normal;  // (0, 0) where the outline has no direction
};

struct StickerShape {
    std::vector<Vec2> outline;  // counter-clockwise
    std::vector<StickerVertex> vertices;  // 0: the centre; ring j point p: 1 + j * l + p
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<RimPoint> rim;  // one per outline point
    float max_tilt = 0.0f;      // the largest length of a normal's (x, y); 0 when flat
};

// The surface of an outline on the box with edge radius `radius`.
StickerShape sticker_mesh(std::vector<Vec2> outline, float radius);

// Fills the shape's rim from its last vertex ring.
void sticker_rim(StickerShape& shape, float radius);

}  // namespace tarvolen
