#pragma once
// The lookup maps behind last-layer recognition: OLL patterns to numbers and whole
// oriented-last-layer states to PLL names.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "analysis/recognition.hpp"
#include "cube-core/cubie_cube.hpp"

namespace tarvolen {

struct OllAlgorithm;
struct PllAlgorithm;

struct OllKeyHash {
    std::size_t operator()(const OllKey& key) const;
};
struct CubieCubeHash {
    std::size_t operator()(const CubieCube& cube) const;
};

// The two lookup maps, built from case tables. The process-wide instance is built from the
// book tables on first use and never changes afterwards.
class RecognitionTables {
  public:
    static RecognitionTables build(std::span<const OllAlgorithm> oll,
                                   std::span<const PllAlgorithm> pll);
    // The instance built from the book tables; a thread that asks while another builds waits.
    static const RecognitionTables& instance();

    // The number of the state's last-layer orientation pattern; a pattern without an entry
    // is a broken invariant.
    OllCase oll_case(const CubieCube& cube) const;
    // The name of the state's last-layer permutation; a state without an entry is a broken
    // invariant.
    PllCase pll_case(const CubieCube& cube) const;

    std::size_t oll_size() const { return oll_.size(); }
    std::size_t pll_size() const { return pll_.size(); }

  private:
    std::unordered_map<OllKey, std::uint8_t, OllKeyHash> oll_;
    std::unordered_map<CubieCube, std::string_view, CubieCubeHash> pll_;
};

}  // namespace tarvolen
