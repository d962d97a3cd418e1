/*
 * Draws the icon at compile time by testing each pixel against a rounded square and a sticker
 * grid, and copies the finished bytes into a new image on each call.
 */
#include "app/main/window_icon.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvolen {
namespace {

constexpr int side = 64;

// A teal rounded square holding a 3 x 3 grid of lighter stickers on the app's dark ground.
constexpr std::array<std::uint8_t, side * side * 4> make_logo() {
    // Starts as all zeros, so pixels skipped below stay fully transparent.
    std::array<std::uint8_t, side * side * 4> pixels{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // How far the pixel lies past the corner centres at 10 and 53. At (2, 2) the squares
            // sum to 128, over 64, so it is cut; (2, 10) gives just 64 and stays.
            const int dx = x < 10 ? 10 - x : x > 53 ? x - 53 : 0;
            const int dy = y < 10 ? 10 - y : y > 53 ? y - 53 : 0;
            const bool inside = x >= 2 && x < 62 && y >= 2 && y < 62 && dx * dx + dy * dy <= 64;
            // A sticker of 14 pixels and a gap of 3 repeat every 17: 8 to 21, 25 to 38, 42 to 55.
            // Below 8 the remainder is negative and would pass cx < 14, hence the separate lower
            // bound.
            const int cx = (x - 8) % 17;
            const int cy = (y - 8) % 17;
            const bool sticker = x >= 8 && y >= 8 && x < 57 && y < 57 && cx < 14 && cy < 14;
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * side + x) * 4)];
            if (!inside) continue;
            p[0] = sticker ? 0x2D : 0x0D;
            p[1] = sticker ? 0xC8 : 0x10;
            p[2] = sticker ? 0xB4 : 0x16;
            p[3] = 0xFF;
        }
    return pixels;
}

constexpr std::array<std::uint8_t, side * side * 4> logo = make_logo();

}  // namespace

std::expected<vorla::RgbaImage, vorla::RgbaImageError> window_icon() {
    return vorla::RgbaImage::create(side, side, std::vector<std::uint8_t>(logo.begin(), logo.end()));
}

}  // namespace tarvolen
