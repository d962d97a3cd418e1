#pragma once
// The glyph grouping of text painting: glyphs pile up while their colour stays and go out as
// one Glyphs command when it changes or the walk ends.

#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

namespace text {
struct LayoutGlyph;
}

struct GlyphRuns {
    PaintList* list;
    DrawCommand::Glyphs pending{};

    // Places the glyph at scale 1 on the row whose baseline starts at (x, baseline).
    void push(const text::LayoutGlyph& glyph, float x, float baseline, Rgba color);
    void flush();
};

}  // namespace vorla
