#pragma once
// Painting text the layout pass has already shaped: glyphs grouped into one Glyphs command
// per stretch of one colour (across lines), coloured by byte spans, and culled by the run
// window of the current paint clip so that the cost follows the visible lines. Nothing here
// shapes text or locks the fonts.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/text_paint_tables.hpp"

namespace vorla {

class Ui;
struct TextLayout;
struct TextDecoration;
class VisibleRuns;

namespace text {
class TextBuffer;
struct LayoutRun;
}  // namespace text

// factor 0 left, 0.5 centre, 1 right within the available width.
struct TextAlignment {
    bool enabled = false;
    float available_width = 0.0f;
    float factor = 0.0f;
};

// How far a laid-out row moves to stand aligned: its share of the room it leaves (never
// negative below full right alignment), less the row's own leftmost glyph position.
float alignment_shift(const TextAlignment& alignment, const text::LayoutRun& row);

// The text a layout was made from and coloured spans over its bytes.
struct TextColors {
    std::string_view text;
    std::span<const ColorSpan> spans;
};

// The vertical window of the paint clip; unbounded without one.
struct RunWindow {
    float top = 0.0f;
    float bottom = 0.0f;

    static RunWindow of(const std::optional<Rect>& clip);
    // False for a run wholly above; `past` is set for the first run at or below the bottom.
    bool meets(float run_top, float line_height, bool& past) const;
};

// Paints the laid-out text with its origin at (x, y) in `default_color`, or in the colours
// of the spans it lies in.
void paint_text_layout(Ui& ui, const TextLayout& layout, float x, float y, Rgba default_color,
                       TextAlignment alignment, std::optional<TextColors> colors,
                       PaintList& list);

// The byte offsets at which the paragraphs of `text` start (at line feed, carriage return
// and both together), into `out`.
void paragraph_starts(std::string_view text, std::vector<std::uint64_t>& out);

// The colour of the glyph at `offset`: that of the last span starting at or before it when
// the offset lies before the span's end, else the default.
Rgba span_color(std::span<const ColorSpan> spans, std::uint64_t offset, Rgba default_color);

// One decoration over one rectangle of its range; nothing for a rect of no width.
void paint_text_decoration(const Rect& rect, const TextDecoration& decoration, PaintList& list);

// The rectangles (x, y, width, height, from the text origin at (x, y)) that cover the byte
// range [start, end) of the text whose paragraphs start at `starts`, over the visible rows in
// the window.
void range_rects(const VisibleRuns& rows, std::span<const std::uint64_t> starts,
                 std::uint64_t start, std::uint64_t end, float x, float y, RunWindow window,
                 std::vector<Rect>& out);

}  // namespace vorla
