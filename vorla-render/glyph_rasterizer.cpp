/*
 * Translates the text engine's glyph image into the atlas's RasterizedGlyph, moving the pixels
 * across.
 */
#include "vorla-render/glyph_rasterizer.hpp"

namespace vorla {

std::optional<RasterizedGlyph> TextGlyphRasterizer::rasterize(text::FontSystem& fonts,
                                                              const text::GlyphKey& key) {
    std::optional<text::GlyphImage> image = text::rasterize_glyph(fonts, key);
    // The atlas caches this as a None entry, so the key is not rasterised again until a rebuild
    // drops it.
    if (!image) return std::nullopt;
    const bool color = image->format == text::GlyphFormat::Rgba;
    return RasterizedGlyph{
        .left = image->left,
        .top = image->top,
        .width = image->width,
        .height = image->height,
        .content = color ? GlyphContent::Color : GlyphContent::Coverage,
        .source = color ? GlyphSource::ColorBitmap : GlyphSource::Outline,
        .pixels = std::move(image->data),
    };
}

}  // namespace vorla
