/*
 * Converts between UTF-8 bytes and code points, and finds character boundaries. Decoding always
 * advances by at least one byte, so a loop adding `length` to its offset ends even on malformed
 * text.
 */
#pragma once
// UTF-8 for the framework: decoding (invalid bytes decode one at a time as U+FFFD) and
// encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorla::text {

struct Decoded {
    char32_t c;
    unsigned length;
};

// `at` must be below text.size(), as the first byte is read unchecked.
inline Decoded decode_utf8(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(at);
    if (b0 < 0x80) return {b0, 1};
    // Bytes 0x80 to 0xC1 cannot start a valid sequence and get length 0.
    unsigned length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    if (length == 0 || b0 > 0xF4 || at + length > text.size()) return {0xFFFD, 1};
    // Keeps the lead byte's payload bits: E2 80 A9 starts with 2 and becomes 0x2029.
    char32_t c = b0 & (0x7F >> length);
    for (unsigned i = 1; i < length; ++i) {
        unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values beyond U+10FFFF.
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
        (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return {0xFFFD, 1};
    return {c, length};
}

// The byte count of `c` in UTF-8.
constexpr std::size_t utf8_length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

inline void append_utf8(std::string& out, char32_t c) {
    const std::size_t length = utf8_length(c);
    if (length == 1) {
        out += static_cast<char>(c);
        return;
    }
    static constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // U+00E9 gives C3, then A9 from the loop.
    out += static_cast<char>(lead[length] | (c >> (6 * (length - 1))));
    for (std::size_t i = length - 1; i-- > 0;) out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

// Both ends count as boundaries, so callers stepping backwards stop at 0.
inline bool is_char_boundary(std::string_view text, std::size_t at) {
    return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// The characters of `text`: its bytes that are not continuation bytes.
inline std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace vorla::text
