#pragma once
// Shaping objects and buffers kept by a font system between paragraphs and rows, so that
// shaping and laying out a paragraph makes no vector of its own. Text engine sources only.

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uscript.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vorla-ui/text/font_database.hpp"
#include "vorla-ui/text/word_cache.hpp"

namespace vorla::text {

struct Attrs;

// What shaping knows of one character of a paragraph.
struct CharInfo {
    std::uint32_t byte;
    char32_t c;
    std::uint8_t level;
    UScriptCode script;
    FaceId face;
    const Attrs* attrs;
    bool whitespace;
};

// Buffers of laying a paragraph out into rows.
struct LayoutScratch {
    struct Range {
        std::size_t begin;
        std::size_t end;
    };
    struct Logical {
        std::size_t begin, end;
        std::uint8_t level;
    };
    std::vector<Range> ranges;  // glyphs of each row
    std::vector<std::uint8_t> levels;
    std::vector<Logical> logical;
    std::vector<std::int32_t> order;
    std::vector<UBiDiLevel> run_levels;
};

struct ShapeScratch {
    ShapeScratch(const std::string& locale);
    ~ShapeScratch();

    hb_buffer_t* buffer = nullptr;
    hb_language_t language = nullptr;
    UBiDi* bidi = nullptr;
    UBreakIterator* line_breaks = nullptr;
    UBreakIterator* graphemes = nullptr;

    // A paragraph shapes word by word, so an edit shapes only the words it touched.
    WordCache words;
    // The glyphs of a secret paragraph's word, which never enter `words`.
    std::vector<CachedGlyph> secret_glyphs;
    // A run of new words shaped in one call, in logical order, clusters from the run's
    // start; `unsafe` marks the glyphs HarfBuzz flags unsafe to break before.
    struct RunGlyph {
        CachedGlyph glyph;
        bool unsafe;
    };
    std::vector<RunGlyph> run;

    std::vector<CharInfo> chars;
    std::vector<char16_t> utf16;
    std::vector<std::uint32_t> utf16_to_byte;  // one more than utf16: the text's length last
    LayoutScratch layout;
};

}  // namespace vorla::text
