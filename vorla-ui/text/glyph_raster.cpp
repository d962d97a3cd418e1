/*
 * Places laid-out glyphs on the pixel grid and turns their keys into bitmaps through FreeType.
 * place_glyph rounds size and horizontal position to the key's steps, and rasterize_glyph works
 * from the key alone, so glyphs with equal keys can share a bitmap. Faces that are not scalable go
 * to color_bitmap, which resamples a fixed strike. Both paths change the current size of the same
 * FT_Face, recorded in the face's ft_size_26_6 and ft_strike: whichever path sets one must reset
 * the other, or the next glyph loads at a stale size.
 */
#include "vorla-ui/text/glyph_raster.hpp"

#include "vorla-ui/text/face.hpp"
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "vorla-ui/text/font_system.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla::text {

PlacedGlyph place_glyph(const LayoutGlyph& glyph, float origin_x, float baseline_y, float scale) {
    float x = (origin_x + glyph.x + glyph.x_offset) * scale;
    float y = (baseline_y + glyph.y_offset) * scale;
    // Floor, not truncation, keeps the remainder between 0 and 1 left of the origin too: x = -0.3
    // gives whole -1 and bin 3, which is -0.25.
    float whole = std::floor(x);
    int bin = int(std::lround((x - whole) * kSubpixelSteps));
    // A remainder that rounds up to a full pixel moves to the next one: x = 10.9 gives 3.6,
    // rounded to bin 4, and so becomes pixel 11 with bin 0.
    if (bin == kSubpixelSteps) bin = 0, whole += 1;
    PlacedGlyph placed;
    placed.key.face = glyph.face;
    placed.key.glyph = glyph.glyph_id;
    // Font size 13.3 at scale 1.5 is 19.95 pixels, stored as 80 quarter pixels. A negative size
    // becomes 0, which rasterize_glyph refuses.
    placed.key.size =
        std::uint32_t(std::max(0L, std::lround(glyph.font_size * scale * kSizeSteps)));
    placed.key.subpixel_x = std::uint8_t(bin);
    placed.key.synthesis = glyph.synthesis;
    placed.x = int(whole);
    // The key has no vertical bin, so the baseline snaps to a whole pixel.
    placed.y = int(std::lround(y));
    return placed;
}

namespace {

std::optional<GlyphImage> color_bitmap(LoadedFace& face, const GlyphKey& key, float pixels) {
    FT_Face ft = face.ft;
    // Bitmap colour fonts come in fixed strikes: take the smallest at least as big, else the
    // biggest, and scale it to the wanted size.
    int strike = -1;
    for (int i = 0; i < ft->num_fixed_sizes; ++i) {
        float ppem = float(ft->available_sizes[i].y_ppem) / 64.0f;
        if (strike < 0) {
            strike = i;
            continue;
        }
        float best = float(ft->available_sizes[strike].y_ppem) / 64.0f;
        // With strikes of 32, 64 and 128 and 50 pixels wanted, 64 replaces 32 because 32 is too
        // small, and 128 is passed over because 64 already suffices.
        if ((best < pixels && ppem > best) || (ppem >= pixels && ppem < best)) strike = i;
    }
    if (strike < 0) return std::nullopt;
    if (face.ft_strike != strike) {
        if (FT_Select_Size(ft, strike) != 0) return std::nullopt;
        face.ft_strike = strike;
        // Zero matches no outline size, as the smallest key size gives 16, so rasterize_glyph sets
        // its size again after a strike was selected.
        face.ft_size_26_6 = 0;
    }
    if (FT_Load_Glyph(ft, key.glyph, FT_LOAD_COLOR) != 0) return std::nullopt;
    if (ft->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return std::nullopt;
    float scale = pixels / (float(ft->available_sizes[strike].y_ppem) / 64.0f);
    GlyphImage image;
    image.format = GlyphFormat::Rgba;
    // At least one pixel each way, so a strong reduction cannot round the image away.
    image.width = std::uint32_t(std::max(1L, std::lround(bitmap.width * scale)));
    image.height = std::uint32_t(std::max(1L, std::lround(bitmap.rows * scale)));
    image.left = int(std::lround(ft->glyph->bitmap_left * scale));
    image.top = int(std::lround(ft->glyph->bitmap_top * scale));
    image.data.assign(std::size_t(image.width) * image.height * 4, 0);
    // Box filter over the source pixels each target pixel covers, in premultiplied space.
    for (std::uint32_t ty = 0; ty < image.height; ++ty) {
        // The target row's extent in source rows: at scale 0.4, row 1 covers 2.5 to 5, so source
        // row 2 weighs a half and rows 3 and 4 weigh one each.
        float sy0 = ty / scale, sy1 = std::min(float(bitmap.rows), (ty + 1) / scale);
        for (std::uint32_t tx = 0; tx < image.width; ++tx) {
            float sx0 = tx / scale, sx1 = std::min(float(bitmap.width), (tx + 1) / scale);
            float sum[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = int(sy0); sy < int(std::ceil(sy1)) && sy < int(bitmap.rows); ++sy) {
                float wy = std::min(sy1, float(sy + 1)) - std::max(sy0, float(sy));
                const unsigned char* src = bitmap.buffer + std::ptrdiff_t(sy) * bitmap.pitch;
                for (int sx = int(sx0); sx < int(std::ceil(sx1)) && sx < int(bitmap.width); ++sx) {
                    float w = wy * (std::min(sx1, float(sx + 1)) - std::max(sx0, float(sx)));
                    if (w <= 0) continue;
                    const unsigned char* p = src + sx * 4;  // B G R A, premultiplied
                    sum[0] += w * p[2];
                    sum[1] += w * p[1];
                    sum[2] += w * p[0];
                    sum[3] += w * p[3];
                    area += w;
                }
            }
            // With no source pixel underneath, as for an empty bitmap, the pixel keeps the zeros
            // it was assigned and the division by area is avoided.
            if (area <= 0) continue;
            std::uint8_t* out = &image.data[(std::size_t(ty) * image.width + tx) * 4];
            // Colours are averaged while premultiplied, so transparent neighbours add no tint, and
            // only then divided by alpha: red 64 at alpha 128 becomes 128.
            float alpha = sum[3] / area;
            if (alpha <= 0) continue;
            for (int c = 0; c < 3; ++c)
                out[c] =
                    std::uint8_t(std::clamp(std::lround(sum[c] / area * 255.0f / alpha), 0L, 255L));
            out[3] = std::uint8_t(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }
    return image;
}

}  // namespace

std::optional<GlyphImage> rasterize_glyph(FontSystem& fonts, const GlyphKey& key) {
    LoadedFace* face = fonts.db().face(key.face);
    if (!face || key.size == 0) return std::nullopt;
    FT_Face ft = face->ft;
    float pixels = float(key.size) / kSizeSteps;
    if (!FT_IS_SCALABLE(ft)) return color_bitmap(*face, key, pixels);

    // FreeType takes sizes in 1/64 pixel, so a key size of 80 is 20 pixels or 1280 units. At 72
    // dpi a point is one pixel.
    long size_26_6 = std::lround(pixels * 64.0f);
    if (face->ft_size_26_6 != size_26_6) {
        if (FT_Set_Char_Size(ft, 0, size_26_6, 72, 72) != 0) return std::nullopt;
        face->ft_size_26_6 = size_26_6;
        // No strike has index -1, so color_bitmap will select its strike again.
        face->ft_strike = -1;
    }
    // Embedded bitmaps are skipped so that scalable glyphs arrive as outlines, which the synthesis
    // and subpixel shift below need.
    FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (face->color) flags |= FT_LOAD_COLOR;
    if (FT_Load_Glyph(ft, key.glyph, flags) != 0) return std::nullopt;
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (key.synthesis & SynthesisOblique) {
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // The added weight grows with the size: 1280 / 24 is 53 units, about 0.8 pixel at 20
        // pixels.
        if (key.synthesis & SynthesisBold) FT_Outline_Embolden(&slot->outline, size_26_6 / 24);
        // The shift must come before rendering, as it changes the coverage of the edges: bin 3
        // moves the outline 48 units, or 0.75 pixel.
        FT_Outline_Translate(&slot->outline, (64 * key.subpixel_x) / kSubpixelSteps, 0);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphImage image;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.width = bitmap.width;
    image.height = bitmap.rows;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        image.format = GlyphFormat::Rgba;
        image.data.resize(std::size_t(image.width) * image.height * 4);
        for (std::uint32_t y = 0; y < image.height; ++y)
            for (std::uint32_t x = 0; x < image.width; ++x) {
                const unsigned char* p = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch + x * 4;
                std::uint8_t* out = &image.data[(std::size_t(y) * image.width + x) * 4];
                unsigned a = p[3];
                // Index 2 - c turns BGR into RGB, and adding a / 2 rounds the integer division.
                // Alpha 0 gives black instead of dividing by zero.
                for (int c = 0; c < 3; ++c)
                    out[c] = a ? std::uint8_t(std::min(255u, (p[2 - c] * 255u + a / 2) / a)) : 0;
                out[3] = std::uint8_t(a);
            }
        return image;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
    image.data.resize(std::size_t(image.width) * image.height);
    // Copied row by row because the pitch, the distance between rows in bytes, may differ from the
    // width, while the image is tightly packed.
    for (std::uint32_t y = 0; y < image.height; ++y)
        std::copy_n(bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch, image.width,
                    image.data.begin() + std::ptrdiff_t(y) * image.width);
    return image;
}

}  // namespace vorla::text
