#pragma once
// The 2D frame of a face direction: a sticker's, a logo's or a body patch's point (x, y)
// lies x along `first` and y along `second`, its height along the outward `normal`. Both
// faces of an axis share their two tangent axes: X faces (Y, Z), Y faces (Z, X), Z faces
// (X, Y).

#include <array>

#include "app/scene/vec.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

struct FaceFrame {
    Vec3 normal;
    Vec3 first;
    Vec3 second;

    constexpr Vec3 point(float x, float y, float height) const {
        return x * first + y * second + height * normal;
    }
};

// The outward vector of each face, U R F D L B: +Y, +X, +Z, -Y, -X, -Z.
inline constexpr std::array<Vec3, 6> face_vectors{{
    {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1},
}};

constexpr Vec3 face_vector(Face face) { return face_vectors[face.index % 6]; }

// The six directions in the order bodies are built and walked: +X, -X, +Y, -Y, +Z, -Z.
inline constexpr std::array<Vec3, 6> axis_directions{{
    {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
}};

// The frame of an axis direction (one of the six unit vectors).
constexpr FaceFrame face_frame(Vec3 normal) {
    if (normal.x != 0) return {normal, {0, 1, 0}, {0, 0, 1}};
    if (normal.y != 0) return {normal, {0, 0, 1}, {1, 0, 0}};
    return {normal, {1, 0, 0}, {0, 1, 0}};
}

}  // namespace tarvolen
