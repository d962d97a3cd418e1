#pragma once
// EventClock: the instant an input event happened, from the window system's own event time.
// X11 stamps input with the server's 32-bit millisecond clock, which Linux servers take from
// CLOCK_MONOTONIC, the steady clock's own: such a time maps straight onto it. A server on
// another clock (a remote display) keeps a fixed offset, learnt from the first event and
// lowered whenever an event would land after the instant it was read. An event without a time,
// or with one that runs backwards or lies far before its reading, takes the instant it was
// read. The instants handed out never go backwards, so no difference of two is negative.

#include <cstdint>
#include <optional>

#include "vorla-ui/base/instant.hpp"

namespace vorla {

class EventClock {
  public:
    // The instant of an event with system time `system_ms` (none: the system gave none) that
    // was read from the system at `read`.
    Instant instant(std::optional<std::uint32_t> system_ms, Instant read);

  private:
    std::optional<Instant> mapped(std::uint32_t system_ms, Instant read);

    // The steady clock's milliseconds minus the system's, once known.
    std::optional<std::int64_t> offset_ms_;
    std::optional<std::uint32_t> last_system_ms_;
    Instant last_{};
};

}  // namespace vorla
