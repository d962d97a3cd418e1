/*
 * Cuts a polygon into triangles by clipping ears and appends their indices to the caller's list.
 * The signed area gives the winding, and multiplying by its sign lets one set of tests serve both
 * directions. A ring of remaining corners then shrinks by one per cut until two are left. On
 * failure the list is left as it was.
 */
#include "vorla-ui/ui/polygon_tessellation.hpp"

#include <cmath>
#include <cstddef>

namespace vorla {
namespace {

// Twice the signed area of the triangle: (0,0), (1,0), (0,1) gives 1, and the reverse order gives
// -1. Widening to double comes before the subtraction, to keep precision.
double cross(const Point& a, const Point& b, const Point& c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Inside or on the edges of triangle (a, b, c), whose orientation is `sign`.
bool in_triangle(const Point& p, const Point& a, const Point& b, const Point& c, double sign) {
    return cross(a, b, p) * sign >= 0 && cross(b, c, p) * sign >= 0 &&
           cross(c, a, p) * sign >= 0;
}

}  // namespace

bool tessellate_polygon(std::span<const Point> points, std::uint32_t base,
                        std::vector<std::uint32_t>& indices) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    // Written as a negated comparison so that a NaN area fails too, along with the zero area of
    // points on one line.
    if (!(std::abs(area) > 0) || !std::isfinite(area)) return false;
    const double sign = area > 0 ? 1.0 : -1.0;

    const std::size_t kept = indices.size();
    std::vector<std::uint32_t> ring(n);
    for (std::size_t i = 0; i < n; ++i) ring[i] = std::uint32_t(i);
    std::size_t i = 0;
    std::size_t misses = 0;
    while (ring.size() > 2) {
        const std::size_t count = ring.size();
        const std::size_t prev = (i + count - 1) % count;
        const std::size_t next = (i + 1) % count;
        const Point& a = points[ring[prev]];
        const Point& b = points[ring[i]];
        const Point& c = points[ring[next]];
        const double turn = cross(a, b, c) * sign;
        bool ear = turn == 0;  // a flat corner is cut without a triangle
        if (turn > 0) {
            ear = true;
            for (std::size_t k = 0; k < count && ear; ++k) {
                if (k == prev || k == i || k == next) continue;
                const Point& p = points[ring[k]];
                // A repeated point lying on a corner would count as inside, since edges do, and
                // would block the ear.
                if (p == a || p == b || p == c) continue;
                if (in_triangle(p, a, b, c, sign)) ear = false;
            }
        }
        if (ear) {
            // The square (0,0), (1,0), (1,1), (0,1) with base 10 yields 13, 10, 11 and then 13,
            // 11, 12.
            if (turn > 0) {
                indices.push_back(base + ring[prev]);
                indices.push_back(base + ring[i]);
                indices.push_back(base + ring[next]);
            }
            ring.erase(ring.begin() + std::ptrdiff_t(i));
            if (i >= ring.size()) i = 0;
            misses = 0;
        } else {
            i = (i + 1) % count;
            // More misses than corners since the last cut means a full round found no ear, so the
            // loop would never end.
            if (++misses > count) {
                indices.resize(kept);
                return false;
            }
        }
    }
    return true;
}

}  // namespace vorla
