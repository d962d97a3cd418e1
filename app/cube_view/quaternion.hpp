#pragma once
// Unit quaternions (x, y, z, w) for the cube view's orientations. p * q is the Hamilton
// product and means first q, then p; a vector v is turned by q as q v q^-1.

#include "app/scene/vec.hpp"

namespace tarvolen {

// A rotation as the three columns of its matrix: what a quaternion does to many vectors,
// at a third of the cost per vector.
struct Rotation {
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
    Vec3 z_axis{0, 0, 1};

    Vec3 operator()(Vec3 v) const { return v.x * x_axis + v.y * y_axis + v.z * z_axis; }
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static Quat axis_angle(Vec3 unit_axis, float radians);

    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // The turned vector.
    Vec3 rotate(Vec3 v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = 2.0f * cross(u, v);
        return v + w * t + cross(u, t);
    }
    Rotation matrix() const { return {rotate({1, 0, 0}), rotate({0, 1, 0}), rotate({0, 0, 1})}; }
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
