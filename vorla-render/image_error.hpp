#pragma once
// What registering or updating an image answers instead of doing it: sizes and byte counts
// are checked, in this order, before anything reaches the GPU.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

namespace vorla {

struct ImageError {
    enum class Kind : std::uint8_t {
        // A width or height of 0.
        Empty,
        // The bytes are not width x height x 4.
        ByteCount,
        // A side beyond the device's 2D texture limit.
        TooLarge,
    };
    Kind kind = Kind::Empty;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t expected = 0;
    std::uint64_t actual = 0;
    std::uint32_t limit = 0;

    std::string format() const;
    bool operator==(const ImageError&) const = default;
};

// Empty, then TooLarge (a side equal to the limit is allowed), then ByteCount.
std::expected<void, ImageError> check_image(std::uint32_t width, std::uint32_t height,
                                            std::size_t byte_count, std::uint32_t limit);

}  // namespace vorla
