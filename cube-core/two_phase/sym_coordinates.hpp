#pragma once
// Coordinates reduced by symmetry: each value stands for the class of its conjugates, named
// by its smallest member, and the symmetry that turns it into that member. Other
// coordinates follow a pair by their conjugates, so that a table over (class, other value)
// holds all pairs with one entry per class of states.

#include <array>
#include <cstdint>
#include <string>

#include "cube-core/two_phase/entries.hpp"
#include "cube-core/two_phase/move_tables.hpp"

namespace tarvolen::two_phase {

struct SymClasses {
    // [value]: its class << 4 | the symmetry s with conjugate(value, s) = representative.
    Entries<std::uint16_t> class_symmetry;
    Entries<std::uint16_t> representative;  // [class], the smallest value of each class
    // [class]: bit s is set when the representative is its own conjugate by s.
    Entries<std::uint16_t> stabilizer;
    // [class * turns + turn]: class_symmetry of the turned representative.
    Entries<std::uint16_t> moves;

    int count() const { return static_cast<int>(representative.size()); }
    int class_of(int value) const { return class_symmetry[value] >> 4; }
    int symmetry(int value) const { return class_symmetry[value] & 15; }

    // The parts of the table file that hold these classes of `name`.
    template <typename Visit>
    void each_part(const std::string& name, Visit&& visit) {
        visit(name + " classes", class_symmetry);
        visit(name + " representatives", representative);
        visit(name + " stabilizers", stabilizer);
        visit(name + " class moves", moves);
    }
};

struct SymmetryTables {
    // Under the 8 phase-1 symmetries.
    SymClasses twist, flip;
    // Under all 16.
    SymClasses corner_perm, edge_perm;
    // Conjugates, [value * symmetries + s]: phase-1 ones under 8, phase-2 ones under 16.
    Entries<std::uint16_t> slice_conj, flip_conj, slice_perm_conj, corner_comb_conj, edge_comb_conj;
    // [s][k]: the phase-2 turn S^-1 * turn k * S.
    std::array<std::array<std::uint8_t, phase2_move_count>, 16> phase2_move_conj;
    // [s][m]: the turn S^-1 * turn m * S, for the phase-1 symmetries.
    std::array<std::array<std::uint8_t, move_count>, 8> move_conj;
    // [a][b]: the symmetry S_a * S_b.
    std::array<std::array<std::uint8_t, 16>, 16> product;
    // [a][b]: the symmetry S_a^-1 * S_b, for the phase-1 symmetries.
    std::array<std::array<std::uint8_t, 8>, 8> quotient;
    // [flip class * 8 + s]: the flip representative conjugated by s. A flip by class and
    // symmetry a, conjugated by b, is the entry [class * 8 + quotient[a][b]].
    Entries<std::uint16_t> flip_class_conj;

    static SymmetryTables build(const MoveTables& moves);
};

}  // namespace tarvolen::two_phase
