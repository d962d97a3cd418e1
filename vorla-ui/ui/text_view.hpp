#pragma once
// What a text input shows and how its text is laid out beside its gutter: the display (the
// input-method composition spliced in, a password's mask over it) with the maps between
// field offsets and display positions, layout's view of a text input's lines and gutter,
// and the band that underlines part of a laid-out row.

#include <cstdint>
#include <optional>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/paint_values.hpp"

namespace vorla {

struct CompositionRecord;
struct Rgba;

namespace text {
struct Cursor;
struct LayoutRun;
}  // namespace text

struct DisplayText {
    const CompositionRecord* composition = nullptr;  // current, or none
    std::optional<SecretMask> mask;                  // over the text with the composition

    // A column of field line `line` in the display: past the composition on its line.
    std::uint64_t display_column(std::uint64_t line, std::uint64_t column) const;
    // A display column back in the field: inside the composition, its insertion point.
    std::uint64_t field_column(std::uint64_t line, std::uint64_t column) const;
    // Single-line offsets: the composition shift, then the mask; and back.
    std::uint64_t to_display(std::uint64_t offset) const;
    std::uint64_t to_field(std::uint64_t display) const;
};

struct TextLayoutParams {
    std::uint64_t lines = 0;  // of the field's text
    float text_size = 0;
    float line_height_factor = 0;
    std::uint16_t family = 0;
    std::uint16_t weight = 400;
    bool italic = false;
    bool line_numbers = false;
    bool fold_gutter = false;  // multi-line, not a password field, folding on or folds held
    float inset = 0;           // the theme's text inset times the scale factor
};

// Filled rectangles h high at the bottom of the row's line box under the part of the row
// between the cursors, at `origin` less the vertical scroll.
void paint_range_highlight(const text::LayoutRun& run, text::Cursor a, text::Cursor b, float h,
                           Point origin, float scroll_y, Rgba color, PaintList& list);

}  // namespace vorla
