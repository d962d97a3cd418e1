#pragma once
// One caret step left or right by what is seen on screen, over laid-out rows whose runs are
// in visual order; at a row's visible end the step continues on the neighbouring row, also
// of the neighbouring paragraph, as the paragraph's reading direction leads.

#include <optional>
#include <span>

#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/text_util.hpp"

namespace vorla {

// `rows` in layout order (folded lines already left out); each row's `rtl` is its
// paragraph's direction. None when the caret cannot move.
std::optional<LinePosition> visual_caret_step(std::span<const text::LayoutRun> rows,
                                              LinePosition cursor, bool rightwards);

}  // namespace vorla
