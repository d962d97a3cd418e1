#pragma once
// CharFilter: what a text input accepts as its whole text (digits only, a signed integer, a
// decimal, hex, or up to three groups of digits). Every prefix of a valid entry passes, so a
// value can be typed one character at a time; whether the text is a finished value is the
// app's concern.

#include <cstdint>
#include <string_view>

namespace vorla {

struct CharFilter {
    enum class Kind : std::uint8_t {
        Integer,  // an optional leading "-", then digits
        Decimal,  // an optional leading "-", digits, at most one decimal separator, digits
        Digits,   // digits only
        Hex,      // digits and A-F in either case
        Groups,   // at most three groups of up to four digits, split by the separator
    };

    Kind kind = Kind::Digits;
    char32_t separator = U'-';  // of Groups only

    static constexpr CharFilter integer() { return {Kind::Integer}; }
    static constexpr CharFilter decimal() { return {Kind::Decimal}; }
    static constexpr CharFilter digits() { return {Kind::Digits}; }
    static constexpr CharFilter hex() { return {Kind::Hex}; }
    static constexpr CharFilter groups(char32_t separator) { return {Kind::Groups, separator}; }

    friend bool operator==(const CharFilter&, const CharFilter&) = default;
};

// Whether `text` passes; Decimal reads `decimal_separator` (the Ui's locale's). A digit is
// an ASCII digit only.
bool text_passes_filter(const CharFilter& filter, std::string_view text, char32_t decimal_separator);

}  // namespace vorla
