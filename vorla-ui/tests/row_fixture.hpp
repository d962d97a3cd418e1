#pragma once
// Hand-made laid-out rows for caret geometry tests: runs in visual order over a row text.

#include <cstdint>
#include <span>
#include <string_view>

#include "vorla-ui/text/text_buffer.hpp"

namespace vorla::testing {

inline text::VisualRun test_run(std::uint32_t start, std::uint32_t end, float x, float width,
                                std::uint8_t level = 0) {
    text::VisualRun r;
    r.start = start;
    r.end = end;
    r.x = x;
    r.width = width;
    r.level = level;
    return r;
}

// A row 20 px high with its baseline 15 px below `top`; `rtl` is its paragraph's direction.
inline text::LayoutRun test_row(std::size_t line, std::string_view text,
                                std::span<const text::VisualRun> runs, float top = 0,
                                bool rtl = false) {
    text::LayoutRun r;
    r.line_i = line;
    r.text = text;
    r.runs = runs;
    r.rtl = rtl;
    r.line_top = top;
    r.line_height = 20;
    r.line_y = top + 15;
    return r;
}

}  // namespace vorla::testing
