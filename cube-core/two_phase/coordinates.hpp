#pragma once
// Coordinates of the two-phase search: small integers that each describe one aspect of a
// cube state. Phase 1 reduces twist, flip and the UD-slice edge set to zero; phase 2 then
// solves the corner, UD-edge and slice-edge permutations with turns that keep them there.
//
// Corner and edge numbering is that of CubieCube: edges 8 to 11 are the UD-slice edges.

#include <array>
#include <cstdint>

#include "cube-core/cubie_cube.hpp"

namespace tarvolen::two_phase {

inline constexpr int twist_count = 2187;         // 3^7 corner twists
inline constexpr int flip_count = 2048;          // 2^11 edge flips
inline constexpr int slice_count = 495;          // 12 choose 4 places of the slice edges
inline constexpr int corner_perm_count = 40320;  // 8! corner permutations
inline constexpr int edge_perm_count = 40320;    // 8! permutations of the U and D edges
inline constexpr int slice_perm_count = 24;      // 4! permutations of the slice edges
inline constexpr int corner_comb_count = 140;    // 8 choose 4 places of the U corners, by parity
inline constexpr int edge_comb_count = 70;       // 8 choose 4 places of the U edges

// The cubie permutations alone, which is all that phase 2 needs.
struct Permutations {
    std::array<std::uint8_t, 8> cp;
    std::array<std::uint8_t, 12> ep;
};

int twist(const CubieCube& c);
int flip(const CubieCube& c);
// 0 when the slice edges are in the slice, whatever their order.
int slice(const CubieCube& c);
int slice(const std::array<std::uint8_t, 12>& ep);
int corner_perm(const std::array<std::uint8_t, 8>& cp);
// Only meaningful while the U and D edges are in the U and D layers.
int edge_perm(const std::array<std::uint8_t, 12>& ep);
// Only meaningful while the slice edges are in the slice.
int slice_perm(const std::array<std::uint8_t, 12>& ep);
// The places of the U-layer corners and the parity of the corner permutation.
int corner_comb(const std::array<std::uint8_t, 8>& cp);
// The places of the U-layer edges among the U and D places.
int edge_comb(const std::array<std::uint8_t, 12>& ep);

// Inverses: set the aspect that the coordinate describes, leaving the rest alone where it can.
void set_twist(CubieCube& c, int twist);
void set_flip(CubieCube& c, int flip);
// Puts slice edges at the places of `slice` and the other edges elsewhere.
void set_slice(std::array<std::uint8_t, 12>& ep, int slice);
void set_corner_perm(std::array<std::uint8_t, 8>& cp, int index);
void set_edge_perm(std::array<std::uint8_t, 12>& ep, int index);
void set_slice_perm(std::array<std::uint8_t, 12>& ep, int index);
// Some corner permutation with that corner_comb.
void set_corner_comb(std::array<std::uint8_t, 8>& cp, int comb);
// U and D edges at those places, the slice edges left alone.
void set_edge_comb(std::array<std::uint8_t, 12>& ep, int comb);

// The rank of a permutation of 0..N-1 among all N! in lexicographic order, and back.
namespace detail {
// Bit counts of bytes: a portable build has no popcount instruction to rely on.
inline constexpr std::array<std::uint8_t, 256> bit_counts = [] {
    std::array<std::uint8_t, 256> counts{};
    for (int i = 1; i < 256; ++i)
        counts[i] = static_cast<std::uint8_t>(counts[i / 2] + i % 2);
    return counts;
}();
}  // namespace detail

template <std::size_t N>
constexpr int permutation_rank(const std::array<std::uint8_t, N>& p) {
    static_assert(N <= 16);
    // Each digit counts the smaller values still to come: those not used before.
    int rank = 0;
    unsigned used = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const unsigned v = p[i];
        const unsigned below = used & ((1u << v) - 1);
        const int smaller_later =
            static_cast<int>(v) - detail::bit_counts[below & 0xff] - detail::bit_counts[below >> 8];
        rank = rank * static_cast<int>(N - i) + smaller_later;
        used |= 1u << v;
    }
    return rank;
}

template <std::size_t N>
constexpr std::array<std::uint8_t, N> permutation_of_rank(int rank) {
    std::array<int, N> digits{};
    for (std::size_t i = N; i-- > 0;) {
        digits[i] = rank % static_cast<int>(N - i);
        rank /= static_cast<int>(N - i);
    }
    std::array<std::uint8_t, N> p{};
    unsigned used = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // The digits[i]-th smallest value not used yet.
        int skip = digits[i];
        std::uint8_t v = 0;
        for (;; ++v) {
            if (used >> v & 1) continue;
            if (skip == 0) break;
            --skip;
        }
        p[i] = v;
        used |= 1u << v;
    }
    return p;
}

// False for an even permutation, true for an odd one.
template <std::size_t N>
constexpr bool permutation_parity(const std::array<std::uint8_t, N>& p) {
    int inversions = 0;
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            inversions += p[j] < p[i];
    return inversions % 2 != 0;
}

}  // namespace tarvolen::two_phase
