/*
 * Samples an arc in steps of one 24th of its sweep, into a caller's vector whose storage can be
 * reused or, through the same function, into a new one.
 */
#include "vorla-ui/ui/arc_points.hpp"

#include <cmath>

namespace vorla {

void arc_points(float start, float sweep, Point centre, float radius, std::int32_t first,
                std::int32_t last, std::vector<Point>& out) {
    out.clear();
    if (first > last) return;
    out.reserve(static_cast<std::size_t>(std::int64_t{last} - first + 1));
    // The 64-bit counter lets the loop end even when `last` is the largest 32-bit value.
    for (std::int64_t i = first; i <= last; ++i) {
        const float a = start + static_cast<float>(i) * sweep / 24.0f;
        out.push_back(Point{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

std::vector<Point> arc_points(float start, float sweep, Point centre, float radius,
                              std::int32_t first, std::int32_t last) {
    std::vector<Point> out;
    arc_points(start, sweep, centre, radius, first, last, out);
    return out;
}

}  // namespace vorla
