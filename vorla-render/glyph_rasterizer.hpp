#pragma once
// The glyph atlas's way to the font platform's rasteriser. It answers one bitmap per
// GlyphKey, or nothing, and says what the bytes are: a coverage mask (one byte a pixel), a
// subpixel mask, or colour (four RGBA bytes a pixel), and where they came from. Colour
// outline layers arrive premultiplied, colour bitmaps with straight alpha.
//
// The rasteriser object is the atlas's rasteriser cache; it runs only while the caller
// holds the font lock, on the font system the lock guards.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/text/glyph_raster.hpp"

namespace vorla {

enum class GlyphContent : std::uint8_t { Coverage, Subpixel, Color };

enum class GlyphSource : std::uint8_t { Outline, ColorOutline, Bitmap, ColorBitmap };

struct RasterizedGlyph {
    // The bitmap's top-left corner from the pen position: `left` to the right, `top` above
    // the baseline.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GlyphContent content = GlyphContent::Coverage;
    GlyphSource source = GlyphSource::Outline;
    // Rows top to bottom, no padding.
    std::vector<std::uint8_t> pixels;
};

class GlyphRasterizer {
  public:
    virtual ~GlyphRasterizer() = default;
    virtual std::optional<RasterizedGlyph> rasterize(text::FontSystem& fonts,
                                                     const text::GlyphKey& key) = 0;
};

// The text engine's FreeType rasteriser. It answers coverage masks and colour glyphs whose
// alpha it has already made straight, whatever their source, so those are reported as
// colour bitmaps and are not converted again.
class TextGlyphRasterizer final : public GlyphRasterizer {
  public:
    std::optional<RasterizedGlyph> rasterize(text::FontSystem& fonts,
                                             const text::GlyphKey& key) override;
};

}  // namespace vorla
