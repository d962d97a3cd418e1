/*
 * Judges a whole text by decoding it one UTF-8 character at a time and stopping at the first one
 * refused. The walk is shared, and each filter kind supplies its own test, which may carry state
 * from one character to the next. An empty text passes for every kind, since nothing in it can be
 * refused.
 */
#include "vorla-ui/char_filter.hpp"

#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_hex_digit(char32_t c) {
    return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

template <class F>
bool all_chars(std::string_view text, F&& accepts) {
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        if (!accepts(d.c)) return false;
        at += d.length;
    }
    return true;
}

std::string_view without_minus(std::string_view text) {
    // Takes off one minus only: "--5" still holds a "-", which is_digit refuses.
    if (text.starts_with('-')) text.remove_prefix(1);
    return text;
}

// Empty groups pass: with "-" as separator, "12--3" makes three pieces, and one more separator
// would fail.
bool groups_pass(std::string_view text, char32_t separator) {
    int pieces = 1;
    std::size_t piece_bytes = 0;
    return all_chars(text, [&](char32_t c) {
        if (c == separator) {
            piece_bytes = 0;
            return ++pieces <= 3;
        }
        // An ASCII digit is one byte long, so four bytes mean four digits.
        piece_bytes += text::utf8_length(c);
        return is_digit(c) && piece_bytes <= 4;
    });
}

}  // namespace

bool text_passes_filter(const CharFilter& filter, std::string_view text, char32_t decimal_separator) {
    switch (filter.kind) {
        case CharFilter::Kind::Integer: return all_chars(without_minus(text), is_digit);
        case CharFilter::Kind::Decimal: {
            bool separator_seen = false;
            return all_chars(without_minus(text), [&](char32_t c) {
                if (c != decimal_separator) return is_digit(c);
                if (separator_seen) return false;
                separator_seen = true;
                return true;
            });
        }
        case CharFilter::Kind::Digits: return all_chars(text, is_digit);
        case CharFilter::Kind::Hex: return all_chars(text, is_hex_digit);
        case CharFilter::Kind::Groups: return groups_pass(text, filter.separator);
    }
    return false;
}

}  // namespace vorla
