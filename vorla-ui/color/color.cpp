/*
 * Converts between colours and hex texts by way of one byte per channel. Reading joins two digits
 * into a byte and divides it by 255; writing rounds each channel to a byte and looks up its two
 * digits. hex_text builds on to_hex, so both round alike.
 */
#include "vorla-ui/color/color.hpp"

#include <cstdint>

#include "vorla-ui/blanks.hpp"

namespace vorla {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Rgba> Color::from_hex(std::string_view text) {
    std::string_view digits = trim_blanks(text);
    while (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) return std::nullopt;

    // Alpha starts at 1, so texts of three or six digits read as opaque.
    float channels[4] = {0, 0, 0, 1};
    const bool short_form = digits.size() == 3;
    const std::size_t count = short_form ? 3 : digits.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        // A byte that is not ASCII is no digit either, so one check covers both rules.
        const int high = hex_digit(digits[short_form ? i : 2 * i]);
        // The short form uses each digit twice: "F80" reads as FF, 88, 00.
        const int low = hex_digit(digits[short_form ? i : 2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::to_hex(Rgba color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(9, '#');
    const float channels[4] = {color.r, color.g, color.b, color.a};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t byte = channel_byte(channels[i]);
        text[1 + 2 * i] = digits[byte >> 4];
        text[2 + 2 * i] = digits[byte & 0xF];
    }
    return text;
}

std::string Color::hex_text(Rgba color) {
    std::string text = to_hex(color);
    // to_hex writes nine characters, so a final FF is the alpha pair: "#0000FFFF" becomes
    // "#0000FF".
    if (text.ends_with("FF")) text.resize(7);
    return text;
}

}  // namespace vorla
