#pragma once
// Glyph keys and rasterising: a key names one bitmap (face, glyph, quantised size, subpixel
// position and synthetic bold or oblique), so equal glyphs share one atlas entry.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/text/font_database.hpp"

namespace vorla::text {

class FontSystem;
struct LayoutGlyph;

inline constexpr int kSizeSteps = 4;      // font sizes are quantised to 1/4 pixel
inline constexpr int kSubpixelSteps = 4;  // horizontal positions to 1/4 pixel

struct GlyphKey {
    FaceId face = 0;
    std::uint32_t glyph = 0;
    std::uint32_t size = 0;       // in 1/kSizeSteps pixel
    std::uint8_t subpixel_x = 0;  // 0 .. kSubpixelSteps - 1
    std::uint8_t synthesis = 0;   // GlyphSynthesis bits
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& key) const {
        std::uint64_t h = (std::uint64_t(key.face) << 40) ^ (std::uint64_t(key.glyph) << 16) ^
                          (std::uint64_t(key.size) << 4) ^ (key.subpixel_x << 2) ^ key.synthesis;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return std::size_t(h);
    }
};

// A glyph placed in physical pixels: its key and the whole-pixel pen position.
struct PlacedGlyph {
    GlyphKey key;
    int x = 0;
    int y = 0;
};

// Places a laid-out glyph of a row whose baseline starts at (origin_x, baseline_y), in
// logical pixels, at a scale factor.
PlacedGlyph place_glyph(const LayoutGlyph& glyph, float origin_x, float baseline_y, float scale);

enum class GlyphFormat : std::uint8_t { Mask, Rgba };

// A rasterised glyph: `left` and `top` place its top-left corner from the pen position
// (y up, so the top row is `top` pixels above the baseline). Masks hold one coverage byte
// per pixel, colour glyphs four straight-alpha RGBA bytes.
struct GlyphImage {
    GlyphFormat format = GlyphFormat::Mask;
    int left = 0;
    int top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> data;
};

// None when the face cannot be opened or the glyph has no image (a space gives an empty
// image of size 0 x 0).
std::optional<GlyphImage> rasterize_glyph(FontSystem& fonts, const GlyphKey& key);

}  // namespace vorla::text
