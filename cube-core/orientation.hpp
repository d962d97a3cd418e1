#pragma once
// The 24 rotations of the whole cube. An orientation maps directions as an algorithm sees
// them (after its rotations so far) to directions of the cube state.

#include <array>
#include <cstdint>

#include "cube-core/move.hpp"

namespace tarvolen {

struct Orientation {
    // Rows of a rotation matrix; x towards R, y towards U, z towards F.
    std::array<std::int32_t, 9> m;

    static constexpr Orientation identity() { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }
    // The 24 orientations in their fixed order (identity first, then as reached by x, y, z).
    static const std::array<Orientation, 24>& all();
    // The first orientation in that order that puts face `f` of the cube state down.
    static Orientation face_down(Face f);
    // The position of this orientation in all().
    int index() const;

    // The cube state's face that the algorithm calls `face`.
    Face rotate_face(Face face) const;
    // What the algorithm calls the cube state's face `face`.
    Face unrotate_face(Face face) const;
    // Rotates the whole cube by amount + 1 clockwise quarter turns about an axis (0 x, 1 y,
    // 2 z) of the algorithm's frame.
    void turn(int axis, TurnAmount amount);

    friend constexpr bool operator==(const Orientation&, const Orientation&) = default;
};

}  // namespace tarvolen
