#pragma once
// TouchHandle: one handle of a touch selection as it shows now: which end of the selection it
// drags (0 the start, 1 the end, 2 the caret) and its centre, physical pixels.

#include <cstdint>

#include "vorla-ui/base/point.hpp"

namespace vorla {

struct TouchHandle {
    std::uint8_t kind = 0;
    Point centre;
};

}  // namespace vorla
