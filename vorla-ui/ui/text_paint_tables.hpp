#pragma once
// The per-widget lists the text painters read: decorations over byte ranges, coloured spans
// of the glyphs, diagnostics of a text revision and line markers beside the gutter. The app
// and text editing write them; a widget without an entry paints nothing for the feature.
// Also the scratch lists text painting keeps between frames.

#include <cstdint>
#include <utility>
#include <vector>

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/side_table.hpp"

namespace vorla {

// Kind 0 a box behind the text, 1 a straight underline, 2 and above a zigzag underline.
struct TextDecoration {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    Rgba color{};
    std::uint8_t kind = 0;

    bool operator==(const TextDecoration&) const = default;
};

// The colour of the glyphs in [start, end). A list is ordered by start and does not overlap.
struct ColorSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    Rgba color{};

    bool operator==(const ColorSpan&) const = default;
};

struct Diagnostic {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Diagnostics count only for the text revision they were made for.
struct Diagnostics {
    std::uint64_t revision = 0;
    std::vector<Diagnostic> items;
};

struct LineMarker {
    std::uint64_t line = 0;
    Rgba color{};
};

struct TextPaintTables {
    SideTable<std::vector<TextDecoration>> decorations;
    SideTable<std::vector<ColorSpan>> color_spans;
    SideTable<Diagnostics> diagnostics;
    SideTable<std::vector<LineMarker>> line_markers;

    // Kept between calls.
    std::vector<ColorSpan> shifted;
    std::vector<Caret> carets;  // extra carets carried to the painted text
    std::vector<Rect> rects;
    std::vector<text::LayoutRun> rows;  // a text input's rows in the paint clip
    std::vector<std::pair<float, float>> pieces;
    std::vector<std::uint64_t> caret_lines;  // the lines the gutter highlights
};

}  // namespace vorla
