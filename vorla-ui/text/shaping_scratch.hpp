#pragma once
// Shaping objects kept by a font system between paragraphs. Text engine sources only.

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>

#include <cstdint>
#include <string>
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

    std::vector<char16_t> utf16;
    std::vector<std::uint32_t> utf16_to_byte;  // one more than utf16: the text's length last
};

}  // namespace vorla::text
