#pragma once
// Unit quaternions (x, y, z, w) for the cube view's orientations. p * q is the Hamilton
// product and means first q, then p; a vector v is turned by q as q v q^-1.

#include "app/scene/vec.hpp"

namespace tarvolen {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static Quat axis_angle(Vec3 unit_axis, float radians);

    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // The turned vector.
    Vec3 rotate(Vec3 v) const;
    bool is_finite() const;

    friend Quat operator*(const Quat& p, const Quat& q) {
        return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
    }
    friend bool operator==(const Quat&, const Quat&) = default;
};

// The shortest turn that brings unit vector `from` onto unit vector `to`; for opposite
// vectors a half turn about some axis at right angles to `from`.
Quat rotation_between(Vec3 from, Vec3 to);

// Spherical interpolation from a (t = 0) to b (t = 1) the short way round.
Quat slerp(Quat a, Quat b, float t);

}  // namespace tarvolen
