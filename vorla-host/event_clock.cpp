#include "vorla-host/event_clock.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vorla {

namespace {

using std::chrono::milliseconds;

// An event read later than this after it happened has a time that cannot be trusted.
constexpr std::int64_t longest_age_ms = 10'000;
// How far before a reading a first event may lie and still count as the steady clock's own.
constexpr std::int64_t same_clock_window_ms = 60'000;

std::int64_t whole_ms(Instant at) {
    return std::chrono::floor<milliseconds>(at.time_since_epoch()).count();
}

// The signed distance from `b` to `a` on the 32-bit clock: wrap-arounds fall out.
std::int64_t ms_after(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

}  // namespace

Instant EventClock::instant(std::optional<std::uint32_t> system_ms, Instant read) {
    Instant at = read;
    if (system_ms) at = mapped(*system_ms, read).value_or(read);
    last_ = std::max(at, last_);
    return last_;
}

std::optional<Instant> EventClock::mapped(std::uint32_t system_ms, Instant read) {
    const std::optional<std::uint32_t> previous = std::exchange(last_system_ms_, system_ms);
    if (previous && ms_after(system_ms, *previous) < 0) return std::nullopt;
    const std::int64_t read_ms = whole_ms(read);
    if (!offset_ms_) {
        const std::int64_t age = ms_after(static_cast<std::uint32_t>(read_ms), system_ms);
        offset_ms_ = age >= 0 && age <= same_clock_window_ms ? 0 : read_ms - system_ms;
    }
    // How long before its reading the event happened, by the system's clock.
    std::int64_t age = ms_after(static_cast<std::uint32_t>(read_ms - *offset_ms_), system_ms);
    if (age > longest_age_ms) return std::nullopt;
    if (age < 0) {
        // An event cannot happen after it was read: the offset was learnt from a late reading.
        if (*offset_ms_ != 0) *offset_ms_ += age;
        age = 0;
    }
    return Instant(milliseconds(read_ms - age));
}

}  // namespace vorla
