#pragma once
// What the host's platform parts need of a window: the window library's key for it and,
// under X11, its window id.

#include <cstdint>
#include <optional>

namespace vorla {

struct PlatformWindow {
    std::uint64_t key = 0;
    std::optional<std::uint64_t> x11_id;
};

}  // namespace vorla
