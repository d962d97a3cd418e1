#pragma once
// Instant: a reading of the monotonic clock, the time everything that moves is evaluated at.

#include <chrono>

namespace vorla {

using Instant = std::chrono::steady_clock::time_point;

}  // namespace vorla
