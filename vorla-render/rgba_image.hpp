#pragma once
// RgbaImage: the framework's RGBA bitmap value (a window icon, an image from the
// clipboard, a level of a tiled image). Rows top to bottom, four bytes a pixel, no gaps.
// The bytes sit in one immutable buffer shared by every copy; an RgbaImage exists only
// once its size and byte count agree.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorla {

struct RgbaImageError {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t expected = 0;
    std::uint64_t actual = 0;

    // "64 x 64 pixels need 16384 bytes of RGBA, not 16383".
    std::string format() const;
    bool operator==(const RgbaImageError&) const = default;
};

class RgbaImage {
  public:
    // Needs a width and a height other than 0 and width x height x 4 bytes.
    static std::expected<RgbaImage, RgbaImageError> create(std::uint32_t width,
                                                           std::uint32_t height,
                                                           std::vector<std::uint8_t> pixels);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::span<const std::uint8_t> pixels() const { return *pixels_; }

  private:
    RgbaImage(std::uint32_t width, std::uint32_t height,
              std::shared_ptr<const std::vector<std::uint8_t>> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
};

}  // namespace vorla
