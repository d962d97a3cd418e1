#pragma once
// How long the event loop may sleep: until the earliest instant anything needs it, in whole
// milliseconds rounded up, so that it never wakes before the instant; none sleeps until the
// next event.

#include <optional>

#include "vorla-ui/base/instant.hpp"

namespace vorla {

// None: no limit. 0: the instant has come, take what is queued and go on.
std::optional<int> wait_milliseconds(std::optional<Instant> deadline, Instant now);

}  // namespace vorla
