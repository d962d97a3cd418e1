#pragma once
// The renderer's parsed icons by identity word (equal for every draw of the same icon
// source). A failed parse is kept too, so a broken icon is parsed once. Entries are never
// removed one by one: the whole cache empties when the atlas's coverage page is replaced
// (icon masks are made again then) or when the renderer's last target goes.

#include <cstdint>
#include <span>
#include <unordered_map>

#include "vorla-render/svg_icon.hpp"

namespace vorla {

class ParsedIconCache {
  public:
    // The icon of `identity`, parsing `svg` on a miss.
    const ParsedIcon& get(std::uint64_t identity, std::span<const std::uint8_t> svg);

    void clear() { icons_.clear(); }
    // Called after each frame's preparation with the coverage page's generation: empties
    // the cache when the page is not the one of the previous call (generations start at 1).
    void follow_coverage_page(std::uint64_t generation);

    std::size_t size() const { return icons_.size(); }
    // How many documents were parsed over the cache's life.
    std::uint64_t parses() const { return parses_; }

  private:
    std::unordered_map<std::uint64_t, ParsedIcon> icons_;
    std::uint64_t coverage_generation_ = 0;
    std::uint64_t parses_ = 0;
};

}  // namespace vorla
