#pragma once
// Instants of the monotonic clock and the durations between them. Timers take every instant
// from their caller, so tests drive them with instants of their own.

#include <chrono>

namespace tarvolen {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

// The monotonic clock's current reading.
inline Instant monotonic_now() {
    return std::chrono::steady_clock::now();
}

// The duration from `from` to `to`: zero when `to` is earlier, never negative.
Duration elapsed(Instant from, Instant to);

}  // namespace tarvolen
