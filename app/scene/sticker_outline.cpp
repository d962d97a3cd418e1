/*
 * Computes a sticker's outline as a counter-clockwise ring of points that starts on the right
 * side. sticker_outline limits the corner radii, then adds each corner's arc and the side after
 * it, and finally has bend push the finished ring in place. Its arrays share one corner order: top
 * right, top left, bottom left, bottom right.
 */
#include "app/scene/sticker_outline.hpp"

#include <algorithm>
#include <array>

#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// Keeps the divisors in bend above zero when an extent is 0.
constexpr float tiny = 0.000001f;

float sq(float v) { return v * v; }

// Pushes every point by the side bulges; each push is the bulge at the side's middle and
// fades towards the side's ends and towards the opposite side.
void bend(std::vector<Vec2>& points, Sides e, Sides bulge) {
    const float width = std::max(e.left + e.right, tiny);
    const float height = std::max(e.top + e.bottom, tiny);
    for (Vec2& p : points) {
        // u and v run from -1 to 1 between opposite sides, also when the two extents differ.
        const float u = std::clamp((2 * p.x - (e.right - e.left)) / width, -1.0f, 1.0f);
        const float v = std::clamp((2 * p.y - (e.top - e.bottom)) / height, -1.0f, 1.0f);
        const float wt = std::clamp(p.y / std::max(e.top, tiny), 0.0f, 1.0f);
        const float wb = std::clamp(-p.y / std::max(e.bottom, tiny), 0.0f, 1.0f);
        const float wl = std::clamp(-p.x / std::max(e.left, tiny), 0.0f, 1.0f);
        const float wr = std::clamp(p.x / std::max(e.right, tiny), 0.0f, 1.0f);
        const float across_u = 1 - sq(u), across_v = 1 - sq(v);
        // With all extents 0.5 and a top bulge of 0.1, the point (0.25, 0.5) has u = 0.5 and rises
        // by 0.1 * 0.75 = 0.075. The weights are taken before p changes, so the push in y does not
        // alter the one in x.
        p.y += bulge.top * across_u * sq(wt) - bulge.bottom * across_u * sq(wb);
        p.x += bulge.right * across_v * sq(wr) - bulge.left * across_v * sq(wl);
    }
}

}  // namespace

std::vector<Vec2> sticker_outline(Sides e, Corners radii, Sides bulges) {
    const std::array<float, 4> limits{std::min(e.right, e.top), std::min(e.top, e.left),
                                      std::min(e.left, e.bottom), std::min(e.bottom, e.right)};
    const std::array<float, 4> wanted{radii.top_right, radii.top_left, radii.bottom_left,
                                      radii.bottom_right};
    std::array<float, 4> t;
    for (int i = 0; i < 4; ++i) {
        // This has to precede the clamp, whose upper bound must not lie below 0.
        ensure(limits[i] >= 0, "sticker half extents are not negative");
        t[i] = std::clamp(wanted[i], 0.0f, limits[i]);
    }
    const std::array<Vec2, 4> centres{Vec2{e.right - t[0], e.top - t[0]},
                                      Vec2{-(e.left - t[1]), e.top - t[1]},
                                      Vec2{-(e.left - t[2]), -(e.bottom - t[2])},
                                      Vec2{e.right - t[3], -(e.bottom - t[3])}};
    // Outward normal of the side that follows each corner: top, left, bottom, right.
    constexpr std::array<Vec2, 4> side_normals{Vec2{0, 1}, Vec2{-1, 0}, Vec2{0, -1}, Vec2{1, 0}};

    std::vector<Vec2> points;
    points.reserve(68);
    for (int i = 0; i < 4; ++i) {
        // A corner without a radius gets a single point, not nine on the same spot.
        const int arc_points = t[i] > 0.00001f ? 9 : 1;
        for (int k = 0; k < arc_points; ++k) {
            const float phi = (static_cast<float>(k) / 8 + static_cast<float>(i)) * 90 * degree;
            points.push_back(centres[i] + t[i] * Vec2{std::cos(phi), std::sin(phi)});
        }
        // The side's points crowd towards its ends, where the arcs meet it.
        const int next = (i + 1) % 4;
        // The side runs from the end of this corner's arc to the start of the next one; both
        // points are already in the ring from the arcs, so l skips 0 and 8.
        const Vec2 from = centres[i] + t[i] * side_normals[i];
        const Vec2 to = centres[next] + t[next] * side_normals[i];
        for (int l = 1; l <= 7; ++l) {
            const float w = (1 - std::cos(static_cast<float>(l) * 22.5f * degree)) / 2;
            points.push_back((1 - w) * from + w * to);
        }
    }
    bend(points, e, bulges);
    return points;
}

}  // namespace tarvolen
