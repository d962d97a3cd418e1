/*
 * Supplies the system clock as a WallClock and turns time points into milliseconds.
 */
#include "app/timing/wall_clock.hpp"

#include "cube-core/invariant.hpp"

namespace tarvolen {

WallClock system_wall_clock() {
    return [] { return std::chrono::system_clock::now(); };
}

std::int64_t millis_since_1970(std::chrono::system_clock::time_point at) {
    const auto since = at.time_since_epoch();
    // Checked before the cast, which cuts towards zero: half a millisecond before 1970 would
    // otherwise pass as 0.
    ensure(since >= std::chrono::system_clock::duration::zero(), "the clock is after 1970");
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace tarvolen
