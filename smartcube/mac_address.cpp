/*
 * Obtains a MAC address from advertisement bytes or from text, and writes one out as text.
 * cube_mac joins the two sources, parsing the text when no advertised address is given.
 */
#include "smartcube/mac_address.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "smartcube/hex_digit.hpp"

namespace tarvolen {

std::string MacAddress::format() const {
    return fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}", bytes[0], bytes[1], bytes[2],
                       bytes[3], bytes[4], bytes[5]);
}

std::optional<MacAddress> mac_from_advertisement(const ManufacturerData& data) {
    for (const auto& [company, payload] : data) {
        if ((company & 0xFF) != 0x01) continue;
        // A matching entry that is too short ends the search; later entries are not tried. The map
        // is ordered, so the lowest matching identifier decides.
        if (payload.size() < 6) return std::nullopt;
        const std::size_t n = std::min<std::size_t>(payload.size(), 9);
        MacAddress mac;
        // With 9 or more bytes this reads payload[8] down to payload[3]; with exactly 6 it reads
        // payload[5] down to payload[0].
        for (std::size_t i = 0; i < 6; ++i)
            mac.bytes[i] = payload[n - 1 - i];
        return mac;
    }
    return std::nullopt;
}

namespace {

bool is_separator(char c) {
    return c == ':' || c == '-' || c == ' ';
}

}  // namespace

std::expected<MacAddress, std::string> parse_mac_text(std::string_view text) {
    MacAddress mac;
    std::size_t pieces = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (is_separator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !is_separator(text[end]))
            ++end;
        const std::string_view piece = text.substr(i, end - i);
        // Testing for a seventh piece here keeps the write to mac.bytes below in range. The
        // two-digit limit keeps value at 255 or less, and a single digit is accepted, so "9" gives
        // 0x09.
        if (pieces == 6 || piece.size() > 2) return std::unexpected(std::string(text));
        unsigned value = 0;
        for (char c : piece) {
            const int digit = hex_digit(c);
            if (digit < 0) return std::unexpected(std::string(text));
            value = value * 16 + static_cast<unsigned>(digit);
        }
        mac.bytes[pieces++] = static_cast<std::uint8_t>(value);
        i = end;
    }
    if (pieces != 6) return std::unexpected(std::string(text));
    return mac;
}

std::optional<MacAddress> cube_mac(const std::optional<MacAddress>& advertised,
                                   std::string_view address_text) {
    if (advertised) return advertised;
    const auto parsed = parse_mac_text(address_text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

}  // namespace tarvolen
