#pragma once
// Opaque colours and filled rectangles that the renderer's tests draw.

#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla::testing {

inline constexpr Rgba red{1, 0, 0, 1};
inline constexpr Rgba green{0, 1, 0, 1};
inline constexpr Rgba blue{0, 0, 1, 1};
inline constexpr Rgba grey{0.5f, 0.5f, 0.5f, 1};

inline DrawCommand rect(float x, float y, float w, float h, Rgba c = red) {
    return DrawCommand::FilledRect{{x, y, w, h}, c};
}

}  // namespace vorla::testing
