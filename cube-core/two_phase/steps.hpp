#pragma once
// Turn tables for building the near states: each entry gives the turned value together
// with what a distance table look-up needs of it, so that one look-up replaces several.
// The search reads the smaller move and class tables instead, which stay in the caches.

#include <cstdint>

#include "cube-core/two_phase/entries.hpp"
#include "cube-core/two_phase/move_tables.hpp"
#include "cube-core/two_phase/sym_coordinates.hpp"

namespace tarvolen::two_phase {

struct Steps {
    // [value * move_count + move]: the turned value | its class << 12 | its symmetry << 24.
    Entries<std::uint32_t> twist, flip;
    // [(value * move_count + move) * 8 + s]: the turned slice conjugated by s.
    Entries<std::uint16_t> slice;

    static constexpr std::uint32_t value(std::uint32_t step) { return step & 0xfff; }
    static constexpr std::uint32_t class_of(std::uint32_t step) { return step >> 12 & 0xfff; }
    static constexpr std::uint32_t symmetry(std::uint32_t step) { return step >> 24; }

    static Steps build(const MoveTables& moves, const SymmetryTables& symmetry);
};

}  // namespace tarvolen::two_phase
