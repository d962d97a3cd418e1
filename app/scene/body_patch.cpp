/*
 * Builds a cubie's body by laying a grid over each face of a box and pulling its points onto the
 * rounded surface. profile supplies the grid positions for both axes of a face, and the place step
 * turns each box point into a position and a normal.
 */
#include "app/scene/body_patch.hpp"

#include <algorithm>
#include <cmath>

#include "app/scene/face_frame.hpp"

namespace tarvolen {
namespace {


// Parameters along one axis of a face, from -0.49 to 0.49, denser over the rounded rims.
std::vector<float> profile(float radius, bool rounded) {
    const float flat = body_half - radius;
    std::vector<float> samples;
    if (rounded) {
        for (int j = 0; j <= 4; ++j)
            samples.push_back(-flat - radius * std::cos(static_cast<float>(j) * 22.5f * degree));
        for (int j = 0; j <= 4; ++j)
            samples.push_back(flat + radius * std::sin(static_cast<float>(j) * 22.5f * degree));
    } else {
        samples = {-flat - radius, flat};
    }
    std::vector<float> merged;
    // Nearly equal neighbours would give patches without area. At radius 0.49 flat is 0, so the
    // two middle samples merge and nine of the ten remain.
    for (float s : samples)
        if (merged.empty() || std::abs(s - merged.back()) >= 0.000001f) merged.push_back(s);
    return merged;
}

}  // namespace

std::vector<BodyPatch> body_patches(float radius, bool rounded) {
    const float flat = body_half - radius;
    const std::vector<float> samples = profile(radius, rounded);
    const std::size_t steps = samples.size() - 1;

    // A point of the box face pushed onto the rounded body around the flat core.
    const auto place = [&](Vec3 p, Vec3 face, Vec3& position, Vec3& normal) {
        // With radius 0.1, flat is 0.39: the box point (0.49, 0.49, 0) clamps to (0.39, 0.39, 0)
        // and lands at about (0.461, 0.461, 0).
        const Vec3 c{std::clamp(p.x, -flat, flat), std::clamp(p.y, -flat, flat),
                     std::clamp(p.z, -flat, flat)};
        const Vec3 d = p - c;
        // At radius 0 the offset d vanishes and cannot be normalized.
        normal = dot(d, d) > 1e-12f ? normalize(d) : face;
        position = c + radius * normal;
    };

    std::vector<BodyPatch> patches;
    patches.reserve(6 * steps * steps);
    for (const Vec3 n : axis_directions) {
        const FaceFrame frame = face_frame(n);
        for (std::size_t a = 0; a < steps; ++a) {
            for (std::size_t b = 0; b < steps; ++b) {
                const float q0 = samples[a], q1 = samples[a + 1];
                const float p0 = samples[b], p1 = samples[b + 1];
                // The corners run counter-clockwise seen from outside on the positive faces but
                // clockwise on the negative ones, which share the same tangent axes.
                const std::array<Vec2, 4> grid{Vec2{q0, p0}, Vec2{q1, p0}, Vec2{q1, p1},
                                               Vec2{q0, p1}};
                BodyPatch patch;
                for (int k = 0; k < 4; ++k)
                    place(frame.point(grid[k].x, grid[k].y, body_half), n, patch.corners[k],
                          patch.normals[k]);
                patch.centre = {(q0 + q1) / 2, (p0 + p1) / 2};
                patch.face = n;
                patches.push_back(patch);
            }
        }
    }
    return patches;
}

}  // namespace tarvolen
