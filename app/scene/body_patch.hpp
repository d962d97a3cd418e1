#pragma once
// The body of one cubie: a box of half size 0.49 whose edges are rounded with the look's
// radius, tessellated face by face (+X, -X, +Y, -Y, +Z, -Z) into quads over a profile of
// ten samples per axis (81 quads a face), or one flat quad a face when not rounded.

#include <array>
#include <vector>

#include "app/scene/vec.hpp"

namespace tarvolen {

struct BodyPatch {
    std::array<Vec3, 4> corners;
    std::array<Vec3, 4> normals;  // unit normals at the corners
    Vec2 centre;                  // middle of the patch's parameters in the face frame
    Vec3 face;                    // the face's outward axis vector, compared exactly
};

std::vector<BodyPatch> body_patches(float radius, bool rounded);

}  // namespace tarvolen
