/*
 * Extracts bit fields from a byte span, checking the whole field against the length before a byte
 * is touched.
 */
#include "smartcube/gan/bit_reader.hpp"

#include <fmt/format.h>

namespace tarvolen {

std::string BitsError::format() const {
    return fmt::format("message too short: bits {}..{} asked, {} bits there", first, end, there);
}

std::expected<std::uint32_t, BitsError> BitReader::read(std::uint64_t offset,
                                                        unsigned width) const {
    const std::uint64_t there = bits();
    // Compared without forming offset + width first, so a huge offset cannot wrap around.
    if (width > there || offset > there - width)
        return std::unexpected(BitsError{offset, offset + width, there});
    std::uint32_t value = 0;
    for (std::uint64_t bit = offset; bit < offset + width; ++bit) {
        const std::uint8_t byte = bytes_[static_cast<std::size_t>(bit / 8)];
        // Bit 0 is the top bit of byte 0: with 0xA5 there, offset 0 and width 4 give binary 1010,
        // which is 10.
        value = (value << 1) | ((byte >> (7 - bit % 8)) & 1u);
    }
    return value;
}

}  // namespace tarvolen
