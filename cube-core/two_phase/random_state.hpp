#pragma once
// Uniformly random solvable cube states.

#include <cstdint>
#include <functional>

#include "cube-core/cubie_cube.hpp"

namespace tarvolen::two_phase {

// 64 uniformly random bits per call.
using RandomSource = std::function<std::uint64_t()>;

// A uniformly random integer in [0, bound), bound > 0, without modulo bias.
std::uint64_t random_below(const RandomSource& random, std::uint64_t bound);

// Each of the 43,252,003,274,489,856,000 solvable states equally likely: uniform corner and
// edge permutations of equal parity, uniform twist and flip.
CubieCube random_solvable_state(const RandomSource& random);

// Draws from a generator of the calling thread, seeded once from std::random_device.
std::uint64_t thread_random_bits();

}  // namespace tarvolen::two_phase
