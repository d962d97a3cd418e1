#pragma once
// The order of table cells: blanks first, then numbers by value, then texts in natural order
// (digit runs by value, other characters by their lower-case mapping). It is a total order:
// only identical texts compare equal, so a stable sort with it is deterministic.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorla {

enum class CellClass : std::uint8_t { empty, number, text };

// What the order reads of a cell before its text: its class and, for a number, the value's
// place in IEEE 754 total order. A sort computes it once per cell.
struct CellKey {
    CellClass cell_class = CellClass::empty;
    std::uint64_t value_rank = 0;
};

CellKey cell_key(std::string_view cell);

// The order of two cells when their keys decide it (different classes, or numbers of
// different value); none when only their texts can.
std::optional<std::strong_ordering> compare_keys(const CellKey& a, const CellKey& b);

// `a` and `b` with their keys; the same answer as compare_cells(a, b).
std::strong_ordering compare_keyed(const CellKey& a_key, std::string_view a, const CellKey& b_key,
                                   std::string_view b);

std::strong_ordering compare_cells(std::string_view a, std::string_view b);

// The natural order of two texts; ties of the walk are broken by the bytes.
std::strong_ordering compare_cell_text(std::string_view a, std::string_view b);

}  // namespace vorla
