#pragma once
// The time of day that solves and sessions are stored with: milliseconds since 1970 (UTC),
// read from a wall clock the owner hands in, so that tests fix it.

#include <chrono>
#include <cstdint>
#include <functional>

namespace tarvolen {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The system's clock.
WallClock system_wall_clock();

// Whole milliseconds since 1970, cut off. A reading before 1970 breaks the invariant "the
// clock is after 1970": stored times of day are never negative.
std::int64_t millis_since_1970(std::chrono::system_clock::time_point at);

}  // namespace tarvolen
