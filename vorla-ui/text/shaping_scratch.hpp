#pragma once
// Shaping objects kept by a font system between paragraphs. Text engine sources only.

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorla::text {

struct ShapeScratch {
    ShapeScratch(const std::string& locale);
    ~ShapeScratch();

    hb_buffer_t* buffer = nullptr;
    hb_language_t language = nullptr;
    UBiDi* bidi = nullptr;
    UBreakIterator* line_breaks = nullptr;
    UBreakIterator* graphemes = nullptr;

    // Shaped words, keyed by face, size, direction, script and text: a paragraph shapes
    // word by word, so an edit shapes only the words it touched.
    struct CachedGlyph {
        std::uint32_t cluster;  // from the word's start
        float advance, x_offset, y_offset;
        std::uint32_t glyph_id;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    static constexpr std::size_t kMaxWords = 1 << 16;
    std::unordered_map<std::string, std::vector<CachedGlyph>, KeyHash, std::equal_to<>> words;
    std::string key;

    std::vector<char16_t> utf16;
    std::vector<std::uint32_t> utf16_to_byte;  // one more than utf16: the text's length last
};

}  // namespace vorla::text
