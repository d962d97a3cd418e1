#pragma once
// The book material of the last layer: the 57 OLL cases by number and the 21 PLL cases by
// name, each with its book algorithm, and the named groups in which they are listed. Every
// algorithm is written for the identity orientation: cross on D, last layer on U.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvolen {

struct CubieCube;

struct OllAlgorithm {
    std::uint8_t number;  // 1..57
    std::string_view algorithm;
};

struct PllAlgorithm {
    std::string_view name;  // "Aa" .. "Z", case-sensitive
    std::string_view algorithm;
};

struct OllGroup {
    std::string_view name;
    std::span<const std::uint8_t> members;
};

struct PllGroup {
    std::string_view name;
    std::span<const std::string_view> members;
};

// In number order.
extern const std::array<OllAlgorithm, 57> OLL_ALGORITHMS;
// In the order in which the cases are listed by name.
extern const std::array<PllAlgorithm, 21> PLL_ALGORITHMS;
// In listing order; each case stands in exactly one group.
extern const std::array<OllGroup, 15> OLL_GROUPS;
extern const std::array<PllGroup, 5> PLL_GROUPS;

// The entry of an OLL number, or null outside 1..57.
const OllAlgorithm* oll_algorithm(std::uint8_t number);
// The entry of a PLL name (exact comparison), or null.
const PllAlgorithm* pll_algorithm(std::string_view name);

// The state from which `algorithm`, performed in the identity orientation, solves the cube.
// The text must be one of the tables' own: one that does not parse is a broken invariant.
CubieCube case_state(std::string_view algorithm);

}  // namespace tarvolen
