#pragma once
// Instant: a reading of the monotonic clock, the time everything that moves is evaluated at.

#include <chrono>
#include <optional>

namespace vorla {

using Instant = std::chrono::steady_clock::time_point;

// Whether `earlier` is set, not after `now` and less than `span` before it: how presses in a
// row are told apart from separate ones.
inline bool less_than_before(std::optional<Instant> earlier, Instant now,
                             std::chrono::nanoseconds span) {
    return earlier && *earlier <= now && now - *earlier < span;
}

}  // namespace vorla
