/*
 * Maps characters to lower or upper case, ASCII by arithmetic and the rest through ICU.
 * append_lower walks a UTF-8 string and passes each decoded character to lower_mapping. Where ICU
 * reports no change or fails, the character maps to itself, so a mapping holds at least one
 * character.
 */
#include "vorla-ui/text/lower_case.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstddef>

#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

CaseMapping single(char32_t c) {
    CaseMapping mapping;
    mapping.chars[0] = c;
    mapping.count = 1;
    return mapping;
}

// The root locale's full mapping (no language-specific rules); a character that does not
// change maps to itself.
CaseMapping full_mapping(char32_t c, bool upper) {
    const auto code = static_cast<UChar32>(c);
    const UProperty changes = upper ? UCHAR_CHANGES_WHEN_UPPERCASED : UCHAR_CHANGES_WHEN_LOWERCASED;
    // The range check comes first because the UTF-16 macro below does not validate its input and
    // has room for two units.
    if (c > 0x10FFFF || !u_hasBinaryProperty(code, changes)) return single(c);
    UChar source[2];
    std::int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, code);
    UChar mapped[8];
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length = upper ? u_strToUpper(mapped, 8, source, source_length, "", &error)
                                      : u_strToLower(mapped, 8, source, source_length, "", &error);
    if (U_FAILURE(error) || length <= 0 || length > 8) return single(c);
    CaseMapping mapping;
    // U16_NEXT joins surrogate pairs, so U+10428 counts as one character though it takes two
    // units. The count check keeps writes inside the array.
    for (std::int32_t at = 0; at < length && mapping.count < mapping.chars.size();) {
        UChar32 out;
        U16_NEXT(mapped, at, length, out);
        mapping.chars[mapping.count++] = static_cast<char32_t>(out);
    }
    return mapping;
}

}  // namespace

LowerMapping lower_mapping(char32_t c) {
    if (c < 0x80) return single(static_cast<unsigned char>(ascii_lower(static_cast<char>(c))));
    return full_mapping(c, false);
}

CaseMapping upper_mapping(char32_t c) {
    if (c < 0x80) return single(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    return full_mapping(c, true);
}

void append_lower(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += ascii_lower(text[at]);
            ++at;
            continue;
        }
        const text::Decoded d = text::decode_utf8(text, at);
        // U+FFFD with length one means a byte that did not decode, since the real character takes
        // three bytes in UTF-8.
        if (d.c == 0xFFFD && d.length == 1) {
            out += text[at];
        } else {
            const LowerMapping mapping = lower_mapping(d.c);
            // The output can outgrow the input: U+0130 takes two bytes, its mapping three.
            for (std::uint8_t i = 0; i < mapping.count; ++i) text::append_utf8(out, mapping.chars[i]);
        }
        at += d.length;
    }
}

}  // namespace vorla
