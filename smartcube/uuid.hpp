#pragma once
// A 128-bit Bluetooth UUID, held as its 16 bytes in the big-endian order of the usual
// hyphenated text.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolen {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Reads the hyphenated form (8-4-4-4-12 hexadecimal digits, either case); none otherwise.
    static std::optional<Uuid> parse(std::string_view text);
    // The hyphenated lower-case form, e.g. 00000010-0000-fff7-fff6-fff5fff4fff0.
    std::string format() const;

    friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace tarvolen
