#pragma once
// The run walk and glyph grouping of text painting: runs are culled by the run window; glyphs pile up while their colour stays and go out as
// one Glyphs command when it changes or the walk ends.

#include <cmath>
#include <optional>
#include <utility>

#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/text_paint.hpp"

namespace vorla {

// Visits the rows that meet the window with the text origin at `origin_y`, in order,
// stopping at the first row below it or when `visit` answers false. The lines wholly above
// the window are passed over by their heights, without making their rows.
template <class Visit>
void for_each_visible_run(VisibleRuns rows, float origin_y, RunWindow window, Visit&& visit) {
    if (std::isfinite(window.top)) rows.skip_to_y(window.top - origin_y);
    bool past = false;
    while (std::optional<text::LayoutRun> run = rows.next()) {
        if (!window.meets(run->line_top + origin_y, run->line_height, past)) {
            if (past) return;
            continue;
        }
        if (!visit(*run)) return;
    }
}

// The same over every row of a buffer that hides no lines.
template <class Visit>
void for_each_visible_run(const text::TextBuffer& buffer, float origin_y, RunWindow window,
                          Visit&& visit) {
    for_each_visible_run(VisibleRuns(buffer, {}), origin_y, window, std::forward<Visit>(visit));
}

struct GlyphRuns {
    PaintList* list;
    DrawCommand::Glyphs pending{};

    // Places the glyph at scale 1 on the row whose baseline starts at (x, baseline).
    void push(const text::LayoutGlyph& glyph, float x, float baseline, Rgba color);
    void flush();
};

}  // namespace vorla
