#pragma once
// Reads bit fields of a GAN message, most significant bit of the first byte first, so that
// every field beyond the end of a short message becomes the same error.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tarvolen {

// A field that lies beyond the end of the message: bits first..end (exclusive) were asked,
// `there` bits exist.
struct BitsError {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint64_t there = 0;

    std::string format() const;
    friend bool operator==(const BitsError&, const BitsError&) = default;
};

class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The `width` bits (1 to 32) from bit `offset` on, the first one the most significant.
    std::expected<std::uint32_t, BitsError> read(std::uint64_t offset, unsigned width) const;

    std::uint64_t bits() const { return std::uint64_t{8} * bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace tarvolen
