#pragma once
// SystemAppearance: the user's system settings the windows follow: reduced motion, high
// contrast and the accent colour.

#include <optional>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct SystemAppearance {
    std::optional<Rgba> accent;  // none when the system offers none
    float motion_scale = 1.0f;   // scales every animation's duration
    bool reduce_motion = false;
    bool high_contrast = false;

    // Unchanged records need nothing re-applied; accents compare channel by channel,
    // alpha included.
    bool operator==(const SystemAppearance&) const = default;
};

}  // namespace vorla
