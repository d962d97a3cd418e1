#include "cube-core/two_phase/move_tables.hpp"

#include <algorithm>

namespace tarvolen::two_phase {
namespace {

// A table of `count` coordinate values under all 18 turns, made by setting each value on
// a cube and turning each face four quarter turns round.
template <typename Set, typename Get>
std::vector<std::uint16_t> full_table(int count, Set set, Get get) {
    std::vector<std::uint16_t> table(static_cast<std::size_t>(count) * move_count);
    for (int value = 0; value < count; ++value) {
        CubieCube c = CubieCube::solved();
        set(c, value);
        for (int face = 0; face < 6; ++face)
            for (int amount = 0; amount < 4; ++amount) {
                c.apply_move(TurnAmount::Clockwise, Face{static_cast<std::uint8_t>(face)});
                if (amount < 3)
                    table[value * move_count + 3 * face + amount] =
                        static_cast<std::uint16_t>(get(c));
            }
    }
    return table;
}

// A table of a permutation coordinate under the phase-2 turns, from the turns' sources.
// `place` puts a permutation of N, visited in rank order, into the cube's permutations.
template <std::size_t N, typename Place, typename Get>
std::vector<std::uint16_t> phase2_table(const std::array<Permutations, move_count>& source,
                                        Place place, Get get) {
    std::size_t count = 1;
    for (std::size_t i = 2; i <= N; ++i)
        count *= i;
    std::vector<std::uint16_t> table;
    table.reserve(count * phase2_move_count);
    std::array<std::uint8_t, N> perm;
    for (std::size_t i = 0; i < N; ++i)
        perm[i] = static_cast<std::uint8_t>(i);
    do {
        Permutations p{};
        place(p, perm);
        for (int k = 0; k < phase2_move_count; ++k)
            table.push_back(static_cast<std::uint16_t>(get(turned_by(p, source[phase2_moves[k]]))));
    } while (std::next_permutation(perm.begin(), perm.end()));
    return table;
}

}  // namespace

MoveTables MoveTables::build() {
    MoveTables t;
    for (int m = 0; m < move_count; ++m) {
        CubieCube c = CubieCube::solved();
        c.apply_move(TurnAmount{static_cast<std::uint8_t>(m % 3)},
                     Face{static_cast<std::uint8_t>(m / 3)});
        t.source[m] = Permutations{c.cp, c.ep};
    }
    t.twist = full_table(twist_count, two_phase::set_twist,
                         [](const CubieCube& c) { return two_phase::twist(c); });
    t.flip = full_table(flip_count, two_phase::set_flip,
                        [](const CubieCube& c) { return two_phase::flip(c); });
    t.slice = full_table(
        slice_count, [](CubieCube& c, int s) { set_slice(c.ep, s); },
        [](const CubieCube& c) { return two_phase::slice(c.ep); });
    using Eight = std::array<std::uint8_t, 8>;
    using Four = std::array<std::uint8_t, 4>;
    t.corner_perm = phase2_table<8>(
        t.source, [](Permutations& p, const Eight& perm) { p.cp = perm; },
        [](const Permutations& p) { return two_phase::corner_perm(p.cp); });
    t.edge_perm = phase2_table<8>(
        t.source,
        [](Permutations& p, const Eight& perm) {
            for (int i = 0; i < 8; ++i)
                p.ep[i] = perm[i];
            for (int i = 8; i < 12; ++i)
                p.ep[i] = static_cast<std::uint8_t>(i);
        },
        [](const Permutations& p) { return two_phase::edge_perm(p.ep); });
    t.slice_perm = phase2_table<4>(
        t.source,
        [](Permutations& p, const Four& perm) {
            for (int i = 0; i < 8; ++i)
                p.ep[i] = static_cast<std::uint8_t>(i);
            for (int i = 0; i < 4; ++i)
                p.ep[8 + i] = static_cast<std::uint8_t>(8 + perm[i]);
        },
        [](const Permutations& p) { return two_phase::slice_perm(p.ep); });
    t.corner_comb.resize(corner_comb_count * phase2_move_count);
    for (int comb = 0; comb < corner_comb_count; ++comb) {
        Permutations p{};
        set_corner_comb(p.cp, comb);
        for (int k = 0; k < phase2_move_count; ++k)
            t.corner_comb[comb * phase2_move_count + k] = static_cast<std::uint16_t>(
                two_phase::corner_comb(turned_by(p, t.source[phase2_moves[k]]).cp));
    }
    return t;
}

}  // namespace tarvolen::two_phase
