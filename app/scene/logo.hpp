#pragma once
// The logo on the U centre: a cube seen from a corner, drawn as a hexagonal band and three
// bars that meet in its middle, as quads in the centre sticker's face frame (y up).

#include <array>
#include <vector>

#include "app/scene/vec.hpp"

namespace tarvolen {

using LogoQuad = std::array<Vec2, 4>;  // counter-clockwise

// Six band quads (a corner of the hexagon at the top), then the bars at 150°, 270° and 30°,
// for a band whose corners lie at `outer_radius`.
std::vector<LogoQuad> logo_quads(float outer_radius);

}  // namespace tarvolen
