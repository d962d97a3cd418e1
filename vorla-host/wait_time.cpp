#include "vorla-host/wait_time.hpp"

#include <algorithm>
#include <chrono>

namespace vorla {

std::optional<int> wait_milliseconds(std::optional<Instant> deadline, Instant now) {
    if (!deadline) return std::nullopt;
    if (*deadline <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
    // Beyond SDL's int: a wake-up some weeks away still waits, and waits again.
    return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

}  // namespace vorla
