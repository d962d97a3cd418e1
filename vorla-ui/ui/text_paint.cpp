/*
 * Paints shaped text and finds the rectangles that cover a byte range of it. Both jobs walk the
 * rows inside a RunWindow, and both turn paragraph-relative positions into whole-text offsets, or
 * back, with a table of paragraph starts. When painting, a glyph gets its colour from the span at
 * its offset, then joins a pending batch in GlyphRuns. A change of colour sends that batch to the
 * paint list, and a final flush must send the last one.
 */
#include "vorla-ui/ui/text_paint.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/text_glyph_walk.hpp"
#include "vorla-ui/ui/text_layout.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {

RunWindow RunWindow::of(const std::optional<Rect>& clip) {
    if (!clip) {
        const float inf = std::numeric_limits<float>::infinity();
        return RunWindow{-inf, inf};
    }
    return RunWindow{clip->y, clip->y + clip->height};
}

// Both edges are exclusive: in a window from 0 to 100, a run at -20 of height 20 is out, and one
// at 100 is past. `past` is left alone otherwise, so the caller sets it to false first.
bool RunWindow::meets(float run_top, float line_height, bool& past) const {
    if (run_top >= bottom) {
        past = true;
        return false;
    }
    return run_top + line_height > top;
}

void paragraph_starts(std::string_view text, std::vector<std::uint64_t>& out) {
    out.clear();
    out.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            out.push_back(i + 1);
        } else if (text[i] == '\r') {
            // Steps over the line feed of a pair, so "a\r\nb" gives 0 and 3, not an extra
            // paragraph at 2.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.push_back(i + 1);
        }
    }
}

const std::vector<std::uint64_t>& TextLayout::line_starts_of(std::string_view text) const {
    // The table is built on first use and kept while its size equals the buffer's line count; an
    // empty table forces a rebuild.
    if (line_starts.empty() || line_starts.size() != buffer.lines().size())
        paragraph_starts(text, line_starts);
    return line_starts;
}

Rgba span_color(std::span<const ColorSpan> spans, std::uint64_t offset, Rgba default_color) {
    // Finds the first span starting after the offset, so the one before it is the candidate; this
    // needs spans sorted by start. With [2,5) and [8,10), offset 5 picks [2,5), fails its end test
    // and gets the default.
    const auto after = std::upper_bound(
        spans.begin(), spans.end(), offset,
        [](std::uint64_t at, const ColorSpan& span) { return at < span.start; });
    if (after == spans.begin()) return default_color;
    const ColorSpan& span = *(after - 1);
    return offset < span.end ? span.color : default_color;
}

void GlyphRuns::push(const text::LayoutGlyph& glyph, float x, float baseline, Rgba color) {
    if (!pending.glyphs.empty() && pending.color != color) flush();
    pending.color = color;
    const text::PlacedGlyph placed = text::place_glyph(glyph, x, baseline, 1.0f);
    pending.glyphs.push_back(Glyph{float(placed.x), float(placed.y), placed.key});
}

void GlyphRuns::flush() {
    if (pending.glyphs.empty()) return;
    list->push_back(std::move(pending));
    // A moved-from batch has no dependable contents, so a fresh one takes its place before the
    // next push.
    pending = DrawCommand::Glyphs{};
}

float alignment_shift(const TextAlignment& alignment, const text::LayoutRun& row) {
    if (!alignment.enabled) return 0.0f;
    float gap = (alignment.available_width - row.line_w) * alignment.factor;
    // A row of 140 in a width of 100 would be centred at -20; it starts at 0 instead. The negated
    // test also catches NaN, which an infinite width times factor 0 gives. At factor 1 the
    // negative gap stays, keeping the right edge aligned.
    if (alignment.factor < 1.0f && !(gap >= 0.0f)) gap = 0.0f;
    float smallest = 0.0f;
    if (!row.glyphs.empty()) {
        // Starts from a real glyph rather than 0, so a row whose leftmost glyph is at 5 is also
        // pulled back by 5.
        smallest = row.glyphs.front().x;
        for (const text::LayoutGlyph& glyph : row.glyphs) smallest = std::min(smallest, glyph.x);
    }
    return gap - smallest;
}

void paint_text_layout(Ui& ui, const TextLayout& layout, float x, float y, Rgba default_color,
                       TextAlignment alignment, std::optional<TextColors> colors,
                       PaintList& list) {
    const CullingClip& culling = UiInternal::paint_state(ui).culling;
    const RunWindow window =
        RunWindow::of(culling.active ? std::optional(culling.rect) : std::nullopt);
    const std::span<const std::uint64_t> starts =
        colors ? std::span<const std::uint64_t>(layout.line_starts_of(colors->text))
               : std::span<const std::uint64_t>();

    GlyphRuns runs{&list};
    for_each_visible_run(layout.buffer, y, window, [&](const text::LayoutRun& row) {
        const text::LayoutRun* run = &row;
        const float offset_x = x + alignment_shift(alignment, row);
        // Glyph offsets count from their paragraph's start while spans count from the text's
        // start, so the two are added before the lookup.
        const std::uint64_t line_start =
            colors && run->line_i < starts.size() ? starts[run->line_i] : 0;
        for (const text::LayoutGlyph& glyph : run->glyphs) {
            const Rgba color = colors ? span_color(colors->spans, line_start + glyph.start,
                                                   default_color)
                                      : default_color;
            runs.push(glyph, offset_x, run->line_y + y, color);
        }
        return true;
    });
    runs.flush();
}

void range_rects(const VisibleRuns& rows, std::span<const std::uint64_t> starts,
                 std::uint64_t start, std::uint64_t end, float x, float y, RunWindow window,
                 std::vector<Rect>& out) {
    out.clear();
    if (start >= end) return;
    for_each_visible_run(rows, y, window, [&](const text::LayoutRun& run) {
        const std::uint64_t line_start = run.line_i < starts.size() ? starts[run.line_i] : 0;
        const std::uint64_t line_end = line_start + run.text.size();
        // Skips rows of paragraphs outside the range. For a paragraph of 5 bytes at 10, the range
        // 12 to 20 passes and becomes 2 to 5 within it.
        if (end <= line_start || start > line_end) return true;
        const std::uint64_t from = std::max(start, line_start) - line_start;
        const std::uint64_t to = std::min(end, line_end) - line_start;
        // A range starting exactly at the paragraph's end passes the test above but covers none of
        // its bytes.
        if (from >= to) return true;
        for (const auto& [px, width] : run.highlight_bytes(from, to))
            out.push_back(Rect{x + px, y + run.line_top, width, run.line_height});
        return true;
    });
}

}  // namespace vorla
