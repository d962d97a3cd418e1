/*
 * Builds and blends rotations held as quaternions. rotation_between and slerp need inputs of unit
 * length, because they read a dot product as a cosine. Each treats apart the angles where its
 * general formula would divide by nearly zero.
 */
#include "app/cube_view/quaternion.hpp"

#include <cmath>

namespace tarvolen {
namespace {

float dot4(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat sum(float s, const Quat& a, float t, const Quat& b) {
    return {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w};
}

// cos(pi / 2) in single precision: the w of a half turn made from an axis and an angle.
constexpr float half_turn_w = -4.3711388e-08f;

}  // namespace

Quat Quat::axis_angle(Vec3 a, float radians) {
    const float s = std::sin(radians / 2);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians / 2)};
}

Quat Quat::normalized() const {
    const float inverse = 1.0f / std::sqrt(dot4(*this, *this));
    return {x * inverse, y * inverse, z * inverse, w * inverse};
}

bool Quat::is_finite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

Quat rotation_between(Vec3 from, Vec3 to) {
    const float d = dot(from, to);
    if (d > 0.99999976f) return {};
    // Here the cross product and 1 + d both vanish, leaving nothing to normalise. Taking the sign
    // of from.z keeps the divisor at least 1 in size: (0, 0, 1) gives a half turn about Y.
    if (d < -0.99999976f) {
        const float s = std::copysign(1.0f, from.z);
        const float a = -1.0f / (s + from.z);
        return {from.x * from.y * a, s + from.y * from.y * a, -from.y, half_turn_w};
    }
    const Vec3 c = cross(from, to);
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    float d = dot4(a, b);
    // q and -q are the same rotation, so flipping one picks the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.99999988f) return sum(1 - t, a, t, b).normalized();
    const float theta = std::acos(d);
    const float sine = std::sin(theta);
    const Quat q = sum(std::sin((1 - t) * theta), a, std::sin(t * theta), b);
    return {q.x / sine, q.y / sine, q.z / sine, q.w / sine};
}

}  // namespace tarvolen
