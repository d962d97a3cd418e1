#include "vorla-ui/blanks.hpp"

#include <cstddef>

#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

bool is_blank(char32_t c) {
    if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
    return is_white_space(c);
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const text::Decoded d = text::decode_utf8(text, start);
        if (!is_blank(d.c)) break;
        start += d.length;
    }
    // Walk forwards to the end of the last character that is not blank, so that no UTF-8
    // sequence has to be decoded backwards.
    std::size_t end = start;
    for (std::size_t at = start; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        at += d.length;
        if (!is_blank(d.c)) end = at;
    }
    return text.substr(start, end - start);
}

}  // namespace vorla
