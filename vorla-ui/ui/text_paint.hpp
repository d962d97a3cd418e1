#pragma once
// Painting text the layout pass has already shaped: the glyphs of a laid-out text at an
// origin, in one colour, optionally aligned within an available width. Nothing here shapes
// text or locks the fonts.

#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

class Ui;
struct TextLayout;

// factor 0 left, 0.5 centre, 1 right within the available width.
struct TextAlignment {
    bool enabled = false;
    float available_width = 0.0f;
    float factor = 0.0f;
};

// Paints the laid-out text with its origin at (x, y) in `color`.
void paint_text_layout(Ui& ui, const TextLayout& layout, float x, float y, Rgba color,
                       TextAlignment alignment, PaintList& list);

}  // namespace vorla
