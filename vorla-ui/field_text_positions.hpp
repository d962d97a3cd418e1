#pragma once
// Position helpers on plain strings that go with FieldText's own position queries: line
// starts, the line cursor of a masked text, and indentation widths for the editing keys.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorla {

// 0, then the offset just after each line feed.
std::vector<std::uint64_t> text_line_starts(std::string_view text);

// A place in laid-out text: line index and byte index within the line; the caret belongs
// to the character before it.
struct PlainLineCursor {
    std::uint64_t line = 0;
    std::uint64_t index = 0;
    bool affinity_before = true;

    friend bool operator==(const PlainLineCursor&, const PlainLineCursor&) = default;
};

// The offset (clamped, moved back to a character boundary) as a line cursor of `text`.
PlainLineCursor plain_line_cursor(std::string_view text, std::uint64_t offset);

// Bytes of one indentation level at the start of `line`: the unit when the line starts with
// it, 1 for a leading tab, else the leading spaces.
std::uint64_t indent_unit_width(std::string_view line, std::string_view unit);

// Bytes a backward delete in indentation removes at byte `column` of `line` (width >= 1).
std::uint64_t soft_tab_back_width(std::string_view line, std::uint64_t column, std::uint64_t width);

// Character classes of the word rules: letters, digits and "_"; Unicode White_Space.
bool is_word_char(char32_t c);
bool is_white_space(char32_t c);

}  // namespace vorla
