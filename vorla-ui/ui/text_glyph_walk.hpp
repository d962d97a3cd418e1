#pragma once
// The run walk and glyph grouping of text painting: runs are culled by the run window; glyphs pile up while their colour stays and go out as
// one Glyphs command when it changes or the walk ends.

#include <optional>

#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/text_paint.hpp"

namespace vorla {

// Visits the runs of the buffer that meet the window with the text origin at `origin_y`, in
// order, stopping at the first run below it or when `visit` answers false.
template <class Visit>
void for_each_visible_run(const text::TextBuffer& buffer, float origin_y, RunWindow window,
                          Visit&& visit) {
    text::LayoutRunIter iter = buffer.layout_runs();
    bool past = false;
    while (std::optional<text::LayoutRun> run = iter.next()) {
        if (!window.meets(run->line_top + origin_y, run->line_height, past)) {
            if (past) return;
            continue;
        }
        if (!visit(*run)) return;
    }
}

struct GlyphRuns {
    PaintList* list;
    DrawCommand::Glyphs pending{};

    // Places the glyph at scale 1 on the row whose baseline starts at (x, baseline).
    void push(const text::LayoutGlyph& glyph, float x, float baseline, Rgba color);
    void flush();
};

}  // namespace vorla
