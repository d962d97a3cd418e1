#include "cube-core/two_phase/move_tables.hpp"

#include <algorithm>
#include <vector>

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

// Positions `first` to `first + N - 1`, which each phase-2 turn permutes among themselves,
// as the source of each position after the turn, counted from `first`.
template <std::size_t N>
using Sources = std::array<std::array<std::uint8_t, N>, phase2_move_count>;

// A table of the rank of a permutation of N pieces under the phase-2 turns. Half and
// counter-clockwise turns of U and D repeat the quarter turn by look-up.
template <std::size_t N>
std::vector<std::uint16_t> phase2_table(const Sources<N>& sources) {
    constexpr int stride = phase2_move_count;
    const auto repeats = [](int k) {
        return phase2_moves[k] % 3 != 0 && face_of(phase2_moves[k]) % 3 == 0;
    };
    std::size_t count = 1;
    for (std::size_t i = 2; i <= N; ++i)
        count *= i;
    std::vector<std::uint16_t> table(count * stride);
    std::array<std::uint8_t, N> perm;
    for (std::size_t i = 0; i < N; ++i)
        perm[i] = static_cast<std::uint8_t>(i);
    std::size_t value = 0;
    do {
        for (int k = 0; k < stride; ++k) {
            if (repeats(k)) continue;
            std::array<std::uint8_t, N> turned;
            for (std::size_t i = 0; i < N; ++i)
                turned[i] = perm[sources[k][i]];
            table[value * stride + k] = static_cast<std::uint16_t>(permutation_rank(turned));
        }
        ++value;
    } while (std::next_permutation(perm.begin(), perm.end()));
    for (int k = 0; k < stride; ++k) {
        if (!repeats(k)) continue;
        // U2 is U after U, and U' is U after U2; so for D.
        for (std::size_t v = 0; v < count; ++v)
            table[v * stride + k] =
                table[table[v * stride + k - 1] * stride + k - phase2_moves[k] % 3];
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
    Sources<4> slice_edges;
    for (int k = 0; k < phase2_move_count; ++k) {
        const Permutations& source = t.source[phase2_moves[k]];
        for (int i = 0; i < 4; ++i)
            slice_edges[k][i] = static_cast<std::uint8_t>(source.ep[8 + i] - 8);
    }
    t.slice_perm = phase2_table(slice_edges);
    std::vector<std::uint16_t> corner_combs(corner_comb_count * phase2_move_count);
    for (int comb = 0; comb < corner_comb_count; ++comb) {
        Permutations p{};
        set_corner_comb(p.cp, comb);
        for (int k = 0; k < phase2_move_count; ++k)
            corner_combs[comb * phase2_move_count + k] = static_cast<std::uint16_t>(
                two_phase::corner_comb(turned_by(p, t.source[phase2_moves[k]]).cp));
    }
    t.corner_comb = std::move(corner_combs);
    std::vector<std::uint16_t> edge_combs(edge_comb_count * phase2_move_count);
    for (int comb = 0; comb < edge_comb_count; ++comb) {
        Permutations p{CubieCube::solved().cp, CubieCube::solved().ep};
        set_edge_comb(p.ep, comb);
        for (int k = 0; k < phase2_move_count; ++k)
            edge_combs[comb * phase2_move_count + k] = static_cast<std::uint16_t>(
                two_phase::edge_comb(turned_by(p, t.source[phase2_moves[k]]).ep));
    }
    t.edge_comb = std::move(edge_combs);
    return t;
}

}  // namespace tarvolen::two_phase
