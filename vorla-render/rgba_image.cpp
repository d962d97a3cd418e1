/*
 * Admits pixel data as an RgbaImage only when its byte count fits the size, and words the error
 * otherwise.
 */
#include "vorla-render/rgba_image.hpp"

#include <fmt/format.h>

namespace vorla {

std::string RgbaImageError::format() const {
    return fmt::format("{} x {} pixels need {} bytes of RGBA, not {}", width, height, expected,
                       actual);
}

std::expected<RgbaImage, RgbaImageError> RgbaImage::create(std::uint32_t width,
                                                           std::uint32_t height,
                                                           std::vector<std::uint8_t> pixels) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    // Widened to 64 bits before multiplying: 65536 x 65536 needs 17179869184 bytes, which 32-bit
    // arithmetic would wrap to 0 and so match an empty vector.
    const std::uint64_t expected = std::uint64_t{width} * height * 4;
    if (width == 0 || height == 0 || shared->size() != expected)
        return std::unexpected(RgbaImageError{width, height, expected, shared->size()});
    return RgbaImage(width, height, std::move(shared));
}

}  // namespace vorla
