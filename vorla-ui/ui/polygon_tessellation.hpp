#pragma once
// Triangles that fill a closed simple polygon (either winding), by ear clipping.

#include <cstdint>
#include <span>
#include <vector>

#include "vorla-ui/base/point.hpp"

namespace vorla {

// Appends to `indices` the triangles (three indices into `points`, offset by `base`) that
// fill the polygon; false, appending nothing, for fewer than three points, a non-finite
// coordinate or a polygon no ear can be cut from (a self-intersecting one). Collinear and
// repeated vertices are cut away as flat ears.
bool tessellate_polygon(std::span<const Point> points, std::uint32_t base,
                        std::vector<std::uint32_t>& indices);

}  // namespace vorla
