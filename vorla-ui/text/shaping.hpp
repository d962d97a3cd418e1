#pragma once
// Shaping one paragraph and laying it out into rows. Text engine sources only.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla::text {

class FontSystem;

// One glyph in logical order; what all glyphs of an item share is in the item.
struct ShapedGlyph {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    float advance = 0;
    float x_offset = 0;
    float y_offset = 0;
    std::uint32_t glyph_id = 0;
    std::uint32_t item = 0;
    std::uint8_t level = 0;
    bool whitespace = false;
};

// One shaped item: a stretch of one face, size, span and level. Vertical metrics in pixels.
struct ShapedItem {
    float ascent = 0;
    float descent = 0;
    float line_height = 0;
    float font_size = 0;
    FaceId face = 0;
    std::uint32_t metadata = 0;
    std::uint8_t synthesis = 0;
};

struct ShapedParagraph {
    std::vector<ShapedGlyph> glyphs;  // logical order
    std::vector<ShapedItem> items;
    std::vector<std::uint32_t> breaks;  // byte offsets of line break opportunities, ascending
    std::vector<std::uint8_t> hard;     // per break: a mandatory break
    std::uint8_t para_level = 0;
    ShapedItem empty;  // metrics of a row without glyphs
};

// A secret paragraph (a password) is shaped past the shared word cache, which would keep its
// words after the paragraph is gone, and the scratch copies of its characters are zeroed.
void shape_paragraph(FontSystem& fonts, std::string_view text, const AttrsList& attrs,
                     Metrics metrics, ShapedParagraph& out, bool secret = false);

struct LayoutScratch;  // text/shaping_scratch.hpp

// Lays the paragraph out into `rows`, reusing their storage and the scratch buffers.
void layout_paragraph(const ShapedParagraph& shaped, Metrics metrics, std::optional<float> width,
                      std::vector<LayoutLine>& rows, LayoutScratch& scratch);

// The widest stretch between two break opportunities, without its trailing white space:
// the narrowest wrap width at which the layout cuts no word.
float widest_word(const ShapedParagraph& shaped);

}  // namespace vorla::text
