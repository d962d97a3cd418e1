#include "cube-core/two_phase/move_tables.hpp"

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
template <std::size_t N, typename Set, typename Get>
std::vector<std::uint16_t> phase2_table(int count,
                                        const std::array<Permutations, move_count>& source, Set set,
                                        Get get) {
    std::vector<std::uint16_t> table(static_cast<std::size_t>(count) * phase2_move_count);
    for (int value = 0; value < count; ++value) {
        Permutations p{};
        set(p, value);
        for (int k = 0; k < phase2_move_count; ++k)
            table[value * phase2_move_count + k] =
                static_cast<std::uint16_t>(get(turned_by(p, source[phase2_moves[k]])));
    }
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
    t.corner_perm = phase2_table<8>(
        corner_perm_count, t.source, [](Permutations& p, int v) { set_corner_perm(p.cp, v); },
        [](const Permutations& p) { return two_phase::corner_perm(p.cp); });
    t.edge_perm = phase2_table<8>(
        edge_perm_count, t.source,
        [](Permutations& p, int v) {
            set_edge_perm(p.ep, v);
            set_slice_perm(p.ep, 0);
        },
        [](const Permutations& p) { return two_phase::edge_perm(p.ep); });
    t.slice_perm = phase2_table<4>(
        slice_perm_count, t.source,
        [](Permutations& p, int v) {
            set_edge_perm(p.ep, 0);
            set_slice_perm(p.ep, v);
        },
        [](const Permutations& p) { return two_phase::slice_perm(p.ep); });
    return t;
}

}  // namespace tarvolen::two_phase
