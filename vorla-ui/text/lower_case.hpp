#pragma once
// The full Unicode lower-case mapping of single characters, taken character by character
// with no context (so a final capital sigma maps like any other), as the cell order and the
// text filter of tables need it; and the full upper-case mapping, which shortcuts compare
// with it to tell characters with case from those without.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorla {

// One character's mapping: one to three characters (U+0130 maps to two, ß to SS).
struct LowerMapping {
    std::array<char32_t, 3> chars{};
    std::uint8_t count = 0;

    bool operator==(const LowerMapping&) const = default;
};
using CaseMapping = LowerMapping;

LowerMapping lower_mapping(char32_t c);
CaseMapping upper_mapping(char32_t c);

// The mapping of an ASCII character, which is the character or its small letter.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Appends `text` with every character replaced by its mapping. Bytes that are not UTF-8 are
// copied unchanged.
void append_lower(std::string& out, std::string_view text);

}  // namespace vorla
