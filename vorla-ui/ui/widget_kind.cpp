/*
 * Orders and normalises a slider's bounds, compares leading text styles, and hashes bytes with
 * 64-bit FNV-1a.
 */
#include "vorla-ui/ui/widget_kind.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

std::pair<float, float> SliderContent::range() const {
    if (std::isnan(min) || std::isnan(max)) [[unlikely]]
        broken_invariant(fmt::format("min > max, or either was NaN. min = {}, max = {}", min, max));
    return {std::min(min, max), std::max(min, max)};
}

float SliderContent::fraction() const {
    // Written as a negation so that equal bounds, reversed bounds and NaN bounds all leave here,
    // before the division. With bounds 10 and 20, a value of 15 gives 0.5 and 25 is clamped to 1.
    if (!(max > min)) return 0.0f;
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

bool text_styles_equal(std::span<const RichSpan> a, std::span<const RichSpan> b, std::size_t n) {
    if (a.size() < n || b.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace vorla
