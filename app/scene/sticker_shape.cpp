/*
 * Builds the bent surface of a sticker and the top and bottom edges of its side wall. The
 * outline's average point becomes the centre, rings of points are laid between it and the outline,
 * and project lifts them onto the rounded box. sticker_rim runs last because it reads the finished
 * outermost ring.
 */
#include "app/scene/sticker_shape.hpp"

#include <algorithm>
#include <cmath>

namespace tarvolen {
namespace {

constexpr float sticker_half = 0.502f;  // half size of the box the stickers lie on

// A 2D point of the face frame placed on the box: straight up from the flat part, along
// the rim's normal past it.
StickerVertex project(Vec2 k, float flat, float radius) {
    // Nearest point of the flat square; std::clamp needs flat >= 0, so the radius must not exceed
    // 0.502.
    const Vec2 q{std::clamp(k.x, -flat, flat), std::clamp(k.y, -flat, flat)};
    const Vec3 d{k.x - q.x, k.y - q.y, radius};
    // With radius 0 a point on the flat part gives a zero vector, which normalize would divide by
    // its zero length.
    const Vec3 n = dot(d, d) > 1e-12f ? normalize(d) : Vec3{0, 0, 1};
    return {{q.x + radius * n.x, q.y + radius * n.y, flat + radius * n.z}, n};
}

// How far along the ray from `c` through `p` the flat part ends, as a fraction of p - c,
// for one coordinate.
float flat_fraction(float p, float c, float flat) {
    if (std::abs(p - c) < 0.000001f) return 1.0f;
    const float sign = p > c ? 1.0f : (p < c ? -1.0f : 0.0f);
    // With c = 0, p = 0.5 and flat = 0.4 this is 0.8; when c and p both lie inside the flat part
    // it is at least 1, and the caller clamps it.
    return (sign * flat - c) / (p - c);
}

}  // namespace

StickerShape sticker_mesh(std::vector<Vec2> outline, float radius) {
    StickerShape shape;
    shape.outline = std::move(outline);
    const std::vector<Vec2>& points = shape.outline;
    const std::size_t l = points.size();
    const float flat = sticker_half - radius;

    Vec2 c{};
    for (Vec2 p : points) c = c + p;
    if (l > 0) c = (1.0f / static_cast<float>(l)) * c;

    const bool reaches_rim = std::any_of(points.begin(), points.end(), [&](Vec2 p) {
        return std::max(std::abs(p.x), std::abs(p.y)) > flat + 0.00001f;
    });
    const int rings = radius > 0.0001f && reaches_rim ? 4 : 1;

    shape.vertices.reserve(1 + rings * l);
    shape.vertices.push_back(project(c, flat, radius));
    for (int j = 0; j < rings; ++j) {
        for (Vec2 p : points) {
            const float leave = std::clamp(
                std::min(flat_fraction(p.x, c.x, flat), flat_fraction(p.y, c.y, flat)), 0.0f,
                1.0f);
            // With leave = 0.8 the four rings lie at 0.8, 0.867, 0.933 and 1: the first where the
            // flat part ends, the last on the outline.
            const float g = rings == 4 ? leave + (1 - leave) * static_cast<float>(j) / 3 : 1.0f;
            shape.vertices.push_back(project(c + g * (p - c), flat, radius));
        }
    }

    shape.triangles.reserve(l * (1 + 2 * (rings - 1)));
    const auto index = [](std::size_t v) { return static_cast<std::uint32_t>(v); };
    for (std::size_t p = 0; p < l; ++p) {
        const std::size_t next = (p + 1) % l;
        shape.triangles.push_back({0, index(1 + p), index(1 + next)});
        for (int j = 0; j + 1 < rings; ++j) {
            // Neighbours a and a2 on ring j, with b and b2 one ring further out; both triangles
            // keep the fan's counter-clockwise winding.
            const std::size_t a = 1 + j * l + p, a2 = 1 + j * l + next;
            const std::size_t b = a + l, b2 = a2 + l;
            shape.triangles.push_back({index(a), index(b), index(b2)});
            shape.triangles.push_back({index(a), index(b2), index(a2)});
        }
    }

    for (const StickerVertex& v : shape.vertices)
        shape.max_tilt = std::max(shape.max_tilt, std::hypot(v.normal.x, v.normal.y));
    sticker_rim(shape, radius);
    return shape;
}

void sticker_rim(StickerShape& shape, float radius) {
    const std::vector<Vec2>& outline = shape.outline;
    const std::size_t l = outline.size();
    shape.rim.clear();
    if (l == 0) return;
    shape.rim.reserve(l);
    const std::size_t last_ring = shape.vertices.size() - l;
    const float flat = body_half - radius;
    for (std::size_t p = 0; p < l; ++p) {
        const Vec3 upper = shape.vertices[last_ring + p].position;
        const float rx = std::max(0.0f, std::abs(upper.x) - flat);
        const float ry = std::max(0.0f, std::abs(upper.y) - flat);
        const float rho_sq = rx * rx + ry * ry;
        // Height of the body under this point: radius 0.1 gives flat 0.39, so x = 0.45, y = 0
        // gives 0.39 + sqrt(0.01 - 0.0036) = 0.47.
        const float body = flat + std::sqrt(std::max(0.0f, radius * radius - rho_sq));
        const Vec2 delta = outline[(p + 1) % l] - outline[(p + l - 1) % l];
        const float len = std::hypot(delta.x, delta.y);
        // A clockwise quarter turn of the step from the previous to the next point; on the right
        // side (0, 1) becomes (1, 0), outwards.
        const Vec2 normal = len > 0 ? Vec2{delta.y / len, -delta.x / len} : Vec2{};
        shape.rim.push_back({upper, {upper.x, upper.y, std::min(body, upper.z)}, normal});
    }
}

}  // namespace tarvolen
