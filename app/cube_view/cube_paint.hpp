#pragma once
// The view-space rules of the cube view's paint: the camera sits at (0, 0, 10) looking
// towards -z, x right, y up; a surface is drawn only when it faces the camera, and its
// vertices are lit from the upper left in front.

#include "app/scene/vec.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

inline constexpr Vec3 camera{0, 0, 10};
inline constexpr Vec3 light{-0.3495f, 0.5493f, 0.759f};

// Whether a surface with normal `normal` at `point` (both view space) faces the camera.
inline bool faces_camera(Vec3 normal, Vec3 point) { return dot(normal, camera - point) > 0; }

// Whether a sticker whose surface tilts its normals at most `max_tilt` away from `normal`
// (seen at `point`) shows nothing of its top to the camera; seen exactly edge-on, a flat
// sticker shows nothing.
bool sticker_top_hidden(float max_tilt, Vec3 normal, Vec3 point);

// The lit colour of a vertex at `point` with unit `normal`, alpha 1.
vorla::Rgba shade(Vec3 point, Vec3 normal, vorla::Rgba base);

}  // namespace tarvolen
