#pragma once
// The 16 symmetries of the cube that keep the U-D axis: quarter turns about it, the half
// turn about the F-B axis and the left-right mirror. A state and its conjugate by one of
// them are equally far from solved, so distance tables need only one state of each class.

#include "cube-core/cubie_cube.hpp"

namespace tarvolen::two_phase {

// Symmetry s is U4^(2 * (s / 4 % 2) + s / 8) * F2^(s / 2 % 2) * LR2^(s % 2); 0 is the
// identity. The first 8, without the odd quarter turns, keep every edge's flip where it
// goes, which is what phase 1 needs.
inline constexpr int symmetry_count = 16;
inline constexpr int phase1_symmetry_count = 8;

// The symmetry that undoes `s`.
int inverse_symmetry(int s);
// The symmetry S_a * S_b.
int symmetry_product(int a, int b);
// S^-1 * c * S for the symmetry S numbered `s`: the state c as seen in the mirrored or
// turned frame. Twists stay 0 to 2, also for the mirror.
CubieCube conjugate(const CubieCube& c, int s);

}  // namespace tarvolen::two_phase
