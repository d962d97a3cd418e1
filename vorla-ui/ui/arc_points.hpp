#pragma once
// arc_points: samples of an arc as points on its circle, for polylines (the busy indicator's
// track and spinning arc, and other painters).

#include <cstdint>
#include <vector>

#include "vorla-ui/base/point.hpp"

namespace vorla {

// centre + radius × (cos a, sin a) with a = start + i × sweep / 24 for every i from `first`
// to `last` inclusive, in order: 0 to 24 gives 25 points from `start` to start + sweep. An
// empty range (first > last) gives no point. Appends to `out`, which it clears first.
void arc_points(float start, float sweep, Point centre, float radius, std::int32_t first,
                std::int32_t last, std::vector<Point>& out);
std::vector<Point> arc_points(float start, float sweep, Point centre, float radius,
                              std::int32_t first, std::int32_t last);

}  // namespace vorla
