#include "session/clock.hpp"

#include <cstdint>
#include <limits>

namespace tarvolen {

Duration elapsed(Instant from, Instant to) {
    const auto a = from.time_since_epoch().count();
    const auto b = to.time_since_epoch().count();
    if (b <= a) return Duration::zero();
    // The difference of two far-apart readings can exceed the signed range.
    const std::uint64_t diff = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<Duration::rep>::max());
    return Duration{static_cast<Duration::rep>(diff > max ? max : diff)};
}

}  // namespace tarvolen
