#pragma once
// Small numeric helpers of the texture code: a float-to-unsigned cast that saturates, and
// the bit mixer that hash keys of textures end with.

#include <cstdint>
#include <limits>

namespace vorla {

// Not a number and negatives to 0, values past the range to its maximum.
inline std::uint32_t saturating_u32(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// Spreads every input bit over the whole word (the finaliser of MurmurHash3).
inline std::uint64_t mix_bits(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

}  // namespace vorla
