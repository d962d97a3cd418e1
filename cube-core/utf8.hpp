#pragma once
// Reading UTF-8 text one character at a time, without trusting it to be valid.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolen {

struct DecodedChar {
    char32_t code;     // U+FFFD for a byte that starts no valid sequence
    std::size_t size;  // bytes consumed, at least 1
};

// Decodes the character at the start of `text`, which must not be empty. A malformed,
// overlong or surrogate sequence decodes as one U+FFFD of one byte, so callers report it
// at its own offset.
DecodedChar decode_utf8(std::string_view text);

// Whether every byte of `text` belongs to a well-formed UTF-8 character.
bool is_valid_utf8(std::string_view text);

// Appends `c` encoded as UTF-8.
void append_utf8(std::string& out, char32_t c);

// The characters with the Unicode White_Space property.
bool is_unicode_space(char32_t c);

// The byte count of the white-space character at `at` (which must be inside `text`), or 0.
std::size_t unicode_space_at(std::string_view text, std::size_t at);

// The byte offset of the first character of `text` at or after `from` that is not white space.
std::size_t skip_unicode_space(std::string_view text, std::size_t from);

}  // namespace tarvolen
