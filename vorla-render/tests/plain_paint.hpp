#pragma once
// Opaque colours and filled rectangles that the renderer's tests draw.

#include "vorla-ui/palette.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla::testing {

// red, green and blue come with the framework's test values.
inline constexpr Rgba grey{0.5f, 0.5f, 0.5f, 1};

inline DrawCommand rect(float x, float y, float w, float h, Rgba c = red) {
    return DrawCommand::FilledRect{{x, y, w, h}, c};
}

}  // namespace vorla::testing
