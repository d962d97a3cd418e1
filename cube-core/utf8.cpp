/*
 * Decodes and encodes UTF-8 one character at a time and finds white space in it. The validity
 * check and the white-space scan both move forward by the byte size of the character just decoded.
 * That size is never 0, so their loops end on malformed input too. All offsets are in bytes, and
 * nothing is kept between calls.
 */
#include "cube-core/utf8.hpp"

namespace tarvolen {

DecodedChar decode_utf8(std::string_view text) {
    constexpr DecodedChar bad{0xFFFD, 1};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t size;
    char32_t code;
    // C0 and C1 could only start overlong two-byte forms, so the range begins at C2 and the
    // overlong test below needs no two-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        code = lead & 0x07;
    } else {
        return bad;
    }
    if (text.size() < size) return bad;
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return bad;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The upper bound is still needed after the lead check: F4 90 80 80 decodes to 0x110000.
    if (overlong || surrogate || code > 0x10FFFF) return bad;
    return {code, size};
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const DecodedChar c = decode_utf8(text.substr(at));
        // A genuine U+FFFD in the text has size 3, so only size 1 marks an error.
        if (c.code == 0xFFFD && c.size == 1) return false;
        at += c.size;
    }
    return true;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::size_t unicode_space_at(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) ? 1 : 0;
    const DecodedChar c = decode_utf8(text.substr(at));
    // A malformed byte decodes as U+FFFD, which is not white space, so a scan stops at it.
    return is_unicode_space(c.code) ? c.size : 0;
}

std::size_t skip_unicode_space(std::string_view text, std::size_t from) {
    while (from < text.size()) {
        const std::size_t space = unicode_space_at(text, from);
        if (space == 0) break;
        from += space;
    }
    return from;
}

}  // namespace tarvolen
