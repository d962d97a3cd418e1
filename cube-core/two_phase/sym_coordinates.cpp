/*
 * Builds the symmetry tables by trying symmetries on real cubes: a coordinate value is put on a
 * solved cube, the cube is conjugated, and the value is read back. This gives classes with
 * representatives for some coordinates and plain conjugate tables for others. Class moves come
 * after the classes because they look up class_symmetry. The turn conjugates and quotients then
 * let a representative stand in for the other members of its class.
 */
#include "cube-core/two_phase/sym_coordinates.hpp"

#include <vector>

#include "cube-core/two_phase/coordinates.hpp"
#include "cube-core/two_phase/symmetry.hpp"

namespace tarvolen::two_phase {
namespace {

// `set` puts a value on a cube, `get` reads it back.
template <typename Set, typename Get>
SymClasses classes(int count, int symmetries, Set set, Get get) {
    // Class 4095 with symmetry 15 would read as this marker, so class numbers must stay below
    // 4095.
    constexpr std::uint16_t none = 0xffff;
    std::vector<std::uint16_t> class_symmetry(count, none), representative, stabilizer;
    for (int value = 0; value < count; ++value) {
        // Values come in rising order, so the first one without a class is the smallest of its
        // class.
        if (class_symmetry[value] != none) continue;
        const auto cls = static_cast<std::uint16_t>(representative.size());
        representative.push_back(static_cast<std::uint16_t>(value));
        stabilizer.push_back(0);
        CubieCube cube = CubieCube::solved();
        set(cube, value);
        for (int s = 0; s < symmetries; ++s) {
            // conjugate(value, s) = other, so conjugate(other, s^-1) = value.
            const int other = get(conjugate(cube, s));
            // This test comes before the skip below, since a symmetry that fixes the value finds
            // it already classed by s = 0. Bit 0 is therefore set in each stabilizer.
            if (other == value) stabilizer.back() |= static_cast<std::uint16_t>(1u << s);
            if (class_symmetry[other] != none) continue;
            // When several symmetries lead to the same value, the first is kept, so the
            // representative itself has symmetry 0. Class 5 with inverse 3 gives 5 * 16 + 3 = 83,
            // which reads back as 83 >> 4 = 5 and 83 & 15 = 3.
            class_symmetry[other] = static_cast<std::uint16_t>(cls << 4 | inverse_symmetry(s));
        }
    }
    SymClasses c;
    c.class_symmetry = std::move(class_symmetry);
    c.representative = std::move(representative);
    c.stabilizer = std::move(stabilizer);
    return c;
}

template <typename Set, typename Get>
std::vector<std::uint16_t> conjugates(int count, int symmetries, Set set, Get get) {
    // Rows are values and columns symmetries: value 20 under symmetry 3 of 8 stands at 20 * 8 + 3
    // = 163.
    std::vector<std::uint16_t> table(static_cast<std::size_t>(count) * symmetries);
    for (int value = 0; value < count; ++value) {
        CubieCube cube = CubieCube::solved();
        set(cube, value);
        for (int s = 0; s < symmetries; ++s)
            table[value * symmetries + s] = static_cast<std::uint16_t>(get(conjugate(cube, s)));
    }
    return table;
}

// The class of each turned representative, from the value's move table.
void add_moves(SymClasses& c, const Entries<std::uint16_t>& moves, int turns) {
    // Only representatives get a row. A member v with symmetry s, turned by m, lands in the class
    // its representative reaches by the conjugated turn, because S^-1 * v * m * S = (S^-1 * v * S)
    // * (S^-1 * m * S).
    std::vector<std::uint16_t> out(c.representative.size() * turns);
    for (std::size_t cls = 0; cls < c.representative.size(); ++cls)
        for (int turn = 0; turn < turns; ++turn)
            out[cls * turns + turn] = c.class_symmetry[moves[c.representative[cls] * turns + turn]];
    c.moves = std::move(out);
}

// The same for a permutation rank of 8 pieces that the phase-2 turns permute like `place`
// of each turn's source says.
template <typename Place>
void add_phase2_moves(SymClasses& c, const MoveTables& moves, Place place) {
    std::vector<std::uint16_t> out(c.representative.size() * phase2_move_count);
    for (std::size_t cls = 0; cls < c.representative.size(); ++cls) {
        const auto perm = permutation_of_rank<8>(c.representative[cls]);
        for (int k = 0; k < phase2_move_count; ++k) {
            // Columns count phase-2 turns, so k is translated to a move number first. Only places
            // 0 to 7 of the source are read, and each must name a place below 8; for the edges
            // this holds because phase-2 turns keep the slice edges apart.
            const Permutations& source = moves.source[phase2_moves[k]];
            std::array<std::uint8_t, 8> turned;
            for (int i = 0; i < 8; ++i)
                turned[i] = perm[place(source)[i]];
            out[cls * phase2_move_count + k] = c.class_symmetry[permutation_rank(turned)];
        }
    }
    c.moves = std::move(out);
}

// The solved cube turned by move m.
CubieCube turned(int m) {
    // Move numbers run by face, three amounts each: m = 7 is amount 1 of face 2.
    CubieCube c = CubieCube::solved();
    c.apply_move(TurnAmount{static_cast<std::uint8_t>(m % 3)},
                 Face{static_cast<std::uint8_t>(m / 3)});
    return c;
}

}  // namespace

SymmetryTables SymmetryTables::build(const MoveTables& moves) {
    const auto set_twist = [](CubieCube& c, int v) { two_phase::set_twist(c, v); };
    const auto get_twist = [](const CubieCube& c) { return two_phase::twist(c); };
    const auto set_flip = [](CubieCube& c, int v) { two_phase::set_flip(c, v); };
    const auto get_flip = [](const CubieCube& c) { return two_phase::flip(c); };
    const auto set_cp = [](CubieCube& c, int v) { set_corner_perm(c.cp, v); };
    const auto get_cp = [](const CubieCube& c) { return two_phase::corner_perm(c.cp); };
    const auto set_ep = [](CubieCube& c, int v) { set_edge_perm(c.ep, v); };
    const auto get_ep = [](const CubieCube& c) { return two_phase::edge_perm(c.ep); };
    const auto set_sl = [](CubieCube& c, int v) { set_slice(c.ep, v); };
    const auto get_sl = [](const CubieCube& c) { return two_phase::slice(c.ep); };
    const auto set_sp = [](CubieCube& c, int v) { set_slice_perm(c.ep, v); };
    const auto get_sp = [](const CubieCube& c) { return two_phase::slice_perm(c.ep); };
    const auto set_cc = [](CubieCube& c, int v) { set_corner_comb(c.cp, v); };
    const auto get_cc = [](const CubieCube& c) { return two_phase::corner_comb(c.cp); };
    const auto set_ec = [](CubieCube& c, int v) { set_edge_comb(c.ep, v); };
    const auto get_ec = [](const CubieCube& c) { return two_phase::edge_comb(c.ep); };
    SymmetryTables t;
    t.twist = classes(twist_count, phase1_symmetry_count, set_twist, get_twist);
    // Flip must stay with the 8 phase-1 symmetries. Under an odd quarter turn the new flips also
    // depend on which edge sits where, which the solved cube used for the look-up does not show.
    t.flip = classes(flip_count, phase1_symmetry_count, set_flip, get_flip);
    t.corner_perm = classes(corner_perm_count, symmetry_count, set_cp, get_cp);
    t.edge_perm = classes(edge_perm_count, symmetry_count, set_ep, get_ep);
    t.slice_conj = conjugates(slice_count, phase1_symmetry_count, set_sl, get_sl);
    t.flip_conj = conjugates(flip_count, phase1_symmetry_count, set_flip, get_flip);
    t.slice_perm_conj = conjugates(slice_perm_count, symmetry_count, set_sp, get_sp);
    t.corner_comb_conj = conjugates(corner_comb_count, symmetry_count, set_cc, get_cc);
    t.edge_comb_conj = conjugates(edge_comb_count, symmetry_count, set_ec, get_ec);
    add_moves(t.twist, moves.twist, move_count);
    add_moves(t.flip, moves.flip, move_count);
    add_phase2_moves(
        t.corner_perm, moves, [](const Permutations& p) -> const auto& { return p.cp; });
    add_phase2_moves(
        t.edge_perm, moves, [](const Permutations& p) -> const auto& { return p.ep; });
    for (int s = 0; s < symmetry_count; ++s) {
        for (int k = 0; k < phase2_move_count; ++k) {
            const int m = phase2_moves[k];
            CubieCube turn = CubieCube::solved();
            turn.apply_move(TurnAmount{static_cast<std::uint8_t>(m % 3)},
                            Face{static_cast<std::uint8_t>(m / 3)});
            const CubieCube conj = conjugate(turn, s);
            // The match is found by comparing whole cubes, and an entry is written only on a
            // match. This relies on the 16 symmetries mapping phase-2 turns to phase-2 turns, as
            // they do by keeping the U-D axis.
            for (int k2 = 0; k2 < phase2_move_count; ++k2) {
                CubieCube other = CubieCube::solved();
                other.apply_move(TurnAmount{static_cast<std::uint8_t>(phase2_moves[k2] % 3)},
                                 Face{static_cast<std::uint8_t>(phase2_moves[k2] / 3)});
                if (other == conj) t.phase2_move_conj[s][k] = static_cast<std::uint8_t>(k2);
            }
        }
        for (int s2 = 0; s2 < symmetry_count; ++s2)
            t.product[s][s2] = static_cast<std::uint8_t>(symmetry_product(s, s2));
    }
    for (int s = 0; s < phase1_symmetry_count; ++s) {
        for (int m = 0; m < move_count; ++m) {
            const CubieCube conj = conjugate(turned(m), s);
            for (int m2 = 0; m2 < move_count; ++m2)
                if (turned(m2) == conj) t.move_conj[s][m] = static_cast<std::uint8_t>(m2);
        }
        // A flip f with symmetry a is its representative conjugated by S_a^-1, so conjugating f by
        // b conjugates the representative by S_a^-1 * S_b. The first 8 symmetries are closed under
        // products and inverses, so the result is below 8 and can index a row of flip_class_conj.
        for (int s2 = 0; s2 < phase1_symmetry_count; ++s2)
            t.quotient[s][s2] =
                static_cast<std::uint8_t>(symmetry_product(inverse_symmetry(s), s2));
    }
    std::vector<std::uint16_t> flip_class_conj(t.flip.representative.size() *
                                               phase1_symmetry_count);
    // Copies just the representatives' rows of flip_conj, so both the flip classes and flip_conj
    // must be complete by now.
    for (std::size_t c = 0; c < t.flip.representative.size(); ++c)
        for (int s = 0; s < phase1_symmetry_count; ++s)
            flip_class_conj[c * phase1_symmetry_count + s] =
                t.flip_conj[t.flip.representative[c] * phase1_symmetry_count + s];
    t.flip_class_conj = std::move(flip_class_conj);
    return t;
}

}  // namespace tarvolen::two_phase
