#pragma once
// Multisampling of a surface's colour format: which sample counts the adapter can render and
// resolve, and the count a request gets. GL resolves by blitting a multisampled
// renderbuffer into the surface, which always works.

#include <cstdint>

#include "vorla-render/target_format.hpp"

namespace vorla {

struct SampleAbilities {
    bool resolve = true;
    // The counts that can be rendered, each count's own value as its bit (2, 4, 8, 16).
    std::uint32_t counts = 0;

    bool supports(std::uint32_t samples) const { return (counts & samples) != 0; }
};

// The counts a colour format offers as a multisampled renderbuffer, as the adapter reports
// them. Needs the device's context current.
SampleAbilities query_sample_abilities(ColorFormat format);

// The highest offered count of 16, 8, 4 or 2 at most the request (a request of 4 or more
// falls back to 2 when neither it nor 4 is offered); 1 below 2 or without resolving.
std::uint32_t pick_sample_count(std::uint32_t requested, const SampleAbilities& abilities);

}  // namespace vorla
