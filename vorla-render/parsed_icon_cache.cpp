/*
 * Parses each icon document once per identity and answers later requests from the map until the
 * coverage page changes.
 */
#include "vorla-render/parsed_icon_cache.hpp"

namespace vorla {

const ParsedIcon& ParsedIconCache::get(std::uint64_t identity, std::span<const std::uint8_t> svg) {
    auto [it, inserted] = icons_.try_emplace(identity);
    if (inserted) {
        it->second = parse_icon(svg);
        ++parses_;
    }
    return it->second;
}

void ParsedIconCache::follow_coverage_page(std::uint64_t generation) {
    // Zero means no page has been seen yet, so the first call does not clear.
    if (coverage_generation_ != 0 && generation != coverage_generation_) clear();
    coverage_generation_ = generation;
}

}  // namespace vorla
