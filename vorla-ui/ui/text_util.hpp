#pragma once
// Small operations on laid-out and plain text: the position a point hits in laid-out rows,
// the grapheme cluster starts of a text, and the lines of a pasted text.

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {

class FieldText;

// Calls `visit(context, start)` for the start of every extended grapheme cluster of `text`
// (UAX #29), in increasing order; nothing for the empty text.
void visit_grapheme_starts(std::string_view text, void (*visit)(void*, std::uint64_t),
                           void* context);

template <class F>
void for_each_grapheme_start(std::string_view text, F&& f) {
    visit_grapheme_starts(
        text, [](void* c, std::uint64_t at) { (*static_cast<std::remove_reference_t<F>*>(c))(at); },
        &f);
}

// The cluster starts of `text`, then `extra` when given.
std::vector<std::uint64_t> grapheme_starts(std::string_view text,
                                           std::optional<std::uint64_t> extra = std::nullopt);

// A line of a text: its offset and length, without the line break.
struct LinePiece {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool operator==(const LinePiece&) const = default;
};

// `text` split at LF, CR LF and lone CR; empty lines stay, so a text ending in a line break
// ends with an empty piece.
std::vector<LinePiece> text_line_pieces(std::string_view text);

// A position in laid-out text: a logical line and a byte column in it.
struct LinePosition {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    bool operator==(const LinePosition&) const = default;
};

// The position a point hits in `rows` (in layout order): above the first row its line's
// start, within a row the nearest caret stop (ties to the right), below the last row the
// end of its line; none without rows or in a gap between rows.
std::optional<LinePosition> layout_hit(std::span<const text::LayoutRun> rows, float x, float y);

// An input-method composition shown inside line `line` at byte `column`, `length` bytes
// long: columns of that line after it are moved right by its length.
struct CompositionShift {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::uint64_t length = 0;
};

// The rectangles covering [start, end) of the laid-out `rows` (sorted by line; the first one
// found by bisection), at `origin`. An empty range covers the character before it, or at a
// line start the grapheme cluster after it; an empty line inside the range gets a mark
// 5 pixels wide at the alignment offset.
std::vector<Rect> range_rects(std::span<const text::LayoutRun> rows, const FieldText& text,
                              std::uint64_t start, std::uint64_t end,
                              const CompositionShift* shift, Point origin, float alignment_offset);
// The same over a plain string (a password's mask); both offsets are character boundaries.
std::vector<Rect> plain_range_rects(std::span<const text::LayoutRun> rows, std::string_view text,
                                    std::uint64_t start, std::uint64_t end,
                                    const CompositionShift* shift, Point origin,
                                    float alignment_offset);

}  // namespace vorla
