#include "cube-core/two_phase/random_state.hpp"

#include <random>
#include <utility>

#include "cube-core/two_phase/coordinates.hpp"

namespace tarvolen::two_phase {
namespace {

template <std::size_t N>
void shuffle(std::array<std::uint8_t, N>& items, const RandomSource& random) {
    for (std::size_t i = N - 1; i > 0; --i)
        std::swap(items[i], items[random_below(random, i + 1)]);
}

}  // namespace

std::uint64_t random_below(const RandomSource& random, std::uint64_t bound) {
    // Draws below the largest multiple of `bound` are uniform modulo `bound`.
    const std::uint64_t reject_from = UINT64_MAX - UINT64_MAX % bound;
    while (true) {
        const std::uint64_t bits = random();
        if (bits < reject_from) return bits % bound;
    }
}

CubieCube random_solvable_state(const RandomSource& random) {
    CubieCube c = CubieCube::solved();
    shuffle(c.cp, random);
    shuffle(c.ep, random);
    // Swapping two corners pairs the odd corner permutations one to one with the even ones,
    // so matching the edge parity this way keeps the corner permutation uniform.
    if (permutation_parity(c.cp) != permutation_parity(c.ep)) std::swap(c.cp[0], c.cp[1]);
    set_twist(c, static_cast<int>(random_below(random, twist_count)));
    set_flip(c, static_cast<int>(random_below(random, flip_count)));
    return c;
}

std::uint64_t thread_random_bits() {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator();
}

}  // namespace tarvolen::two_phase
