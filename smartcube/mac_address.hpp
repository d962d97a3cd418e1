#pragma once
// A cube's Bluetooth MAC address and the ways of finding it: the advertisement's
// manufacturer data, or the address text the Bluetooth LE central reports.

#include <array>
#include <compare>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolen {

// Six bytes, most significant first: AA:BB:CC:DD:EE:FF is AA, BB, CC, DD, EE, FF.
struct MacAddress {
    std::array<std::uint8_t, 6> bytes{};

    // Upper-case hexadecimal separated by colons, e.g. 09:08:07:06:05:04.
    std::string format() const;

    friend constexpr auto operator<=>(const MacAddress&, const MacAddress&) = default;
};

// An advertisement's manufacturer data: 16-bit company identifier to its bytes.
using ManufacturerData = std::map<std::uint16_t, std::vector<std::uint8_t>>;

// The address that GAN cubes put in the manufacturer data whose company identifier has the
// low byte 0x01: the last six of the first nine (or fewer) bytes, last byte first.
std::optional<MacAddress> mac_from_advertisement(const ManufacturerData& data);

// Reads six hexadecimal bytes separated by ':', '-' or ' ' (empty pieces are dropped); the
// unchanged text on failure.
std::expected<MacAddress, std::string> parse_mac_text(std::string_view text);

// The address of a cube candidate: the advertised one if there is one, else the one read
// from its address text, else none.
std::optional<MacAddress> cube_mac(const std::optional<MacAddress>& advertised,
                                   std::string_view address_text);

}  // namespace tarvolen
