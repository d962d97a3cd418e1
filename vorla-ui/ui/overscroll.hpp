#pragma once
// The arithmetic of a pull past a scroll container's end: the rubber band that resists the
// finger more the further it pulls, its inverse for a finger that catches a pull springing
// back, and the critically damped spring (14 per second) it springs back on.

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"

namespace vorla {

struct Overscroll;

// The displacement a raw pull gives against the container's extent on that axis: r × 0.55
// for small pulls, approaching the extent; 0 for an extent that is not positive.
float rubber_band(float pull, float extent);
// The raw pull that shows `displacement`, the displacement taken as at most 0.99 × extent.
float rubber_band_inverse(float displacement, float extent);
// The spring-back from displacement d with velocity v (pixels per second), t seconds later.
float spring_back(float d, float v, float t);
// The released pull's displacement at `now` on each axis.
Point overscroll_release_offset(const Overscroll& release, Instant now);

}  // namespace vorla
