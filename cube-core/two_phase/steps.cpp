/*
 * Widens the phase-1 turn tables: twist and flip entries also carry the class and symmetry of the
 * turned value, and each slice entry becomes eight, one per phase-1 symmetry.
 */
#include "cube-core/two_phase/steps.hpp"

#include <vector>

#include "cube-core/two_phase/symmetry.hpp"

namespace tarvolen::two_phase {
namespace {

std::vector<std::uint32_t> packed(const Entries<std::uint16_t>& moves, const SymClasses& c) {
    std::vector<std::uint32_t> out(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::uint32_t v = moves[i];
        // The value must stay below 4096 to keep clear of the class bits. Value 5 in class 2 with
        // symmetry 3 packs to 5 + 8192 + 50331648.
        out[i] = v | static_cast<std::uint32_t>(c.class_of(v)) << 12 |
                 static_cast<std::uint32_t>(c.symmetry(v)) << 24;
    }
    return out;
}

}  // namespace

Steps Steps::build(const MoveTables& moves, const SymmetryTables& symmetry) {
    Steps s;
    s.twist = packed(moves.twist, symmetry.twist);
    s.flip = packed(moves.flip, symmetry.flip);
    std::vector<std::uint16_t> slice(moves.slice.size() * phase1_symmetry_count);
    for (std::size_t i = 0; i < moves.slice.size(); ++i)
        for (int k = 0; k < phase1_symmetry_count; ++k)
            slice[i * phase1_symmetry_count + k] =
                symmetry.slice_conj[moves.slice[i] * phase1_symmetry_count + k];
    s.slice = std::move(slice);
    return s;
}

}  // namespace tarvolen::two_phase
