/*
 * Runs the texture code against a real GL context and compares what GL holds, or what a draw
 * produces, with bytes worked out on the CPU. Each test builds a DrawHarness first, since the
 * texture device is made from its device and queue. Images, atlas pages and tiles are then filled
 * through their own classes, read back with texture_bytes and cut to the block of interest with
 * crop. Expected values come from calling the rasterizers and next_mip_level directly, so the
 * tests cover placement and upload rather than the correctness of those functions.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-render/gl_texture_device.hpp"
#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/image_store.hpp"
#include "vorla-render/mip_levels.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-render/svg_icon.hpp"
#include "vorla-render/tests/draw_harness.hpp"
#include "vorla-render/tests/image_expect.hpp"
#include "vorla-render/tile_set.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/fonts_config_test.hpp"
#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {
namespace {

using testing::DrawHarness;

// What a texture level holds, read straight from GL (rows packed, top row first).
std::vector<std::uint8_t> texture_bytes(unsigned texture, int level, TextureFormat format) {
    // Needs a current GL context. It leaves the 2D texture binding at 0 and the pack alignment at
    // 1, so a caller that wants the texture bound has to bind it again.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * bytes_per_texel(format));
    // With GL's default alignment of 4, rows whose byte length is not a multiple of 4 would be
    // padded, and the read would run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format == TextureFormat::R8 ? GL_RED : GL_RGBA,
                  GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return bytes;
}

// A w x h block at (x, y) of a texture `side` texels wide.
std::vector<std::uint8_t> crop(const std::vector<std::uint8_t>& bytes, std::uint32_t side,
                               std::uint32_t texel, std::uint32_t x, std::uint32_t y,
                               std::uint32_t w, std::uint32_t h) {
    // `texel` is the size of one texel in bytes. For side 1024, texel 1, x 0 and y 5 the first row
    // starts at byte 5120. Nothing is clamped: the block must lie inside the texture, or rows
    // would wrap into the next one or run off the end.
    std::vector<std::uint8_t> block;
    for (std::uint32_t row = y; row < y + h; ++row) {
        const auto start = bytes.begin() + std::ptrdiff_t((std::size_t{row} * side + x) * texel);
        block.insert(block.end(), start, start + std::ptrdiff_t(w * texel));
    }
    return block;
}

// Test bytes in which a shifted or swapped row shows up. i * 7 alone would repeat every 256 bytes;
// the i / 251 term breaks that, so byte 0 is 0 while byte 256 is 1.
std::vector<std::uint8_t> numbered(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// The key of the first glyph of `text` shaped at 16 pixels.
text::GlyphKey key_of_text(FontContent& content, std::string_view text) {
    // The layout runs are read only after shaping is done. Text that yields no glyph gives a
    // default key instead of failing here, so callers check the rasterized result.
    text::TextBuffer buffer({16, 20});
    set_buffer_text(buffer, text, Fonts::resolve_family({}, content), content);
    buffer.shape_until_done(content.font_system);
    auto runs = buffer.layout_runs();
    auto row = runs.next();
    if (!row || row->glyphs.empty()) return {};
    return text::place_glyph(row->glyphs[0], 0, row->line_y, 1.0f).key;
}

TEST(TexturesOnGpu, ARegisteredImageKeepsItsBytesAndItsLevels) {
    DrawHarness harness(TargetFormat{}, 30, 20);
    GlTextureDevice device(harness.gpu().device, harness.gpu().queue);
    ImageStore store(device);
    // Rows of 12 bytes: a tightly packed upload would go wrong at any other row alignment.
    const std::vector<std::uint8_t> pixels = {255, 0,   0, 255, 0, 255, 0,   255, 0,   0, 255, 255,
                                              255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255};
    const ImageId id = *store.register_image(pixels, 3, 2);
    const ImageEntry& entry = *store.find(id);
    EXPECT_EQ(texture_bytes(entry.texture.name(), 0, TextureFormat::Rgba8Srgb), pixels);
    EXPECT_EQ(gl_label_of(GlKind::Texture, entry.texture.name()), "registered image");
    EXPECT_EQ(gl_label_of(GlKind::Sampler, entry.nearest.sampler), "nearest image sampler");
    EXPECT_EQ(gl_label_of(GlKind::Sampler, entry.linear.sampler), "image sampler");

    // Drawn enlarged through the nearest bind group, every pixel stays a sharp block.
    Instance quad = DrawHarness::rect(0, 0, 30, 20, {1, 1, 1, 1});
    // The 3 x 2 image is stretched over the whole 30 x 20 target, so each pixel becomes a 10 x 10
    // block. White leaves the sampled colours as they are.
    quad.uv_min = {0, 0};
    quad.uv_max = {1, 1};
    harness.draw_images({&quad, 1}, entry.nearest);
    const ReadbackImage read = harness.read();
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x) {
            const std::uint8_t* p = &pixels[(y * 3 + x) * 4];
            // One pixel is left out along each edge of a block: the green pixel at (1, 0) covers x
            // 10 to 20 and is checked from 11 to 19.
            EXPECT_TRUE(testing::region_is(read, {x * 10 + 1, y * 10 + 1, x * 10 + 9, y * 10 + 9},
                                           {p[0], p[1], p[2], p[3]}));
        }

    const std::vector<std::uint8_t> chain_pixels = numbered(5 * 3 * 4);
    const ImageId chained = *store.register_image(chain_pixels, 5, 3, MipChain::Full);
    const unsigned texture = store.find(chained)->texture.name();
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint max_level = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max_level);
    // Sides are halved, rounded down and kept at 1 or more: 5 x 3, 2 x 1, 1 x 1. That makes levels
    // 0 to 2.
    EXPECT_EQ(max_level, 2);
    std::vector<std::uint8_t> level1;
    std::vector<std::uint8_t> level2;
    next_mip_level(chain_pixels, 5, 3, level1);
    // Each level is made from the one before it, not from the full image, so level 2 takes the 2 x
    // 1 result as its input.
    next_mip_level(level1, 2, 1, level2);
    EXPECT_EQ(texture_bytes(texture, 1, TextureFormat::Rgba8Srgb), level1);
    EXPECT_EQ(texture_bytes(texture, 2, TextureFormat::Rgba8Srgb), level2);

    // An update of the same size lands in the same texture.
    const std::vector<std::uint8_t> again = numbered(3 * 2 * 4);
    EXPECT_TRUE(store.update(id, again, 3, 2));
    EXPECT_EQ(texture_bytes(store.find(id)->texture.name(), 0, TextureFormat::Rgba8Srgb), again);
}

TEST(TexturesOnGpu, GlyphsAndIconsAreDrawnFromTheCoveragePage) {
    DrawHarness harness(TargetFormat{}, 40, 40);
    GlTextureDevice device(harness.gpu().device, harness.gpu().queue);
    GlyphAtlas atlas(device, 1024);
    Fonts fonts = Fonts::with_builtin_fonts();
    auto guard = fonts.lock();
    const text::GlyphKey key = key_of_text(guard.content(), "A");
    const auto expected = text::rasterize_glyph(guard.content().font_system, key);
    ASSERT_TRUE(expected);
    // An empty glyph would leave the pixel loops at the end with nothing to compare, and they
    // would pass.
    ASSERT_GT(expected->width, 4u);

    atlas.begin_frame();
    const AtlasEntry glyph = atlas.glyph(guard, key);
    ASSERT_EQ(glyph.page, AtlasPageKind::Coverage);
    EXPECT_EQ(glyph.offset, (Int2{expected->left, expected->top}));
    ParsedIconCache parsed;
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="3"/></svg>)";
    // The icon is as large as its box, so the mask is the full 8 x 8 with no offset, and the 8 x 8
    // crop below can be compared with it whole.
    const AtlasEntry icon = atlas.icon(
        1, 8, 8, {{reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()}, parsed});
    ASSERT_EQ(icon.page, AtlasPageKind::Coverage);
    const unsigned page = atlas.coverage().texture.name();
    EXPECT_EQ(gl_label_of(GlKind::Texture, page), "glyph atlas");

    const std::vector<std::uint8_t> coverage = texture_bytes(page, 0, TextureFormat::R8);
    // The white block for solid fills takes the 4 x 4 corner of the page. The first glyph starts
    // at row 5, one row below the block.
    EXPECT_EQ(crop(coverage, 1024, 1, 0, 0, 4, 4), std::vector<std::uint8_t>(16, 255));
    EXPECT_EQ(crop(coverage, 1024, 1, 0, 5, expected->width, expected->height), expected->data);
    const auto mask = rasterize_icon(
        parse_icon({reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()}), 8, 8);
    // The place is taken from the entry, not assumed. Texel positions divided by 1024 are exact in
    // a float, so multiplying back and truncating loses nothing.
    EXPECT_EQ(crop(coverage, 1024, 1, static_cast<std::uint32_t>(icon.uv_min.x * 1024),
                   static_cast<std::uint32_t>(icon.uv_min.y * 1024), 8, 8),
              mask->alpha);

    // A solid fill samples the white block; a glyph quad texel for texel gives its coverage
    // as the drawn alpha.
    GlSampler sampler = create_atlas_sampler();
    Instance solid = DrawHarness::rect(0, 30, 10, 10, {1, 1, 1, 1});
    // With both corners at the same point, the whole quad samples one spot inside the white block,
    // whatever its size.
    solid.uv_min = solid.uv_max = atlas.solid_uv();
    Instance text_quad = DrawHarness::rect(2, 2, glyph.size.x, glyph.size.y, {1, 1, 1, 1});
    text_quad.uv_min = glyph.uv_min;
    text_quad.uv_max = glyph.uv_max;
    const Instance quads[] = {solid, text_quad};
    // Both quads go out in one draw with one bind group, which works because solid fills and
    // glyphs share the coverage page.
    harness.draw_quads(quads, BindGroup{page, sampler.name()});
    const ReadbackImage read = harness.read();
    EXPECT_TRUE(testing::region_is(read, {0, 30, 10, 40}, {255, 255, 255, 255}));
    // The glyph quad starts at (2, 2), hence the shift when reading. A difference of 1 is allowed
    // for rounding in the draw. The image is saved only if the check fails, as gtest evaluates the
    // streamed message only then.
    int worst = 0;
    for (std::uint32_t y = 0; y < expected->height; ++y)
        for (std::uint32_t x = 0; x < expected->width; ++x)
            worst = std::max(worst, std::abs(int(read.at(2 + x, 2 + y)[3]) -
                                             int(expected->data[y * expected->width + x])));
    EXPECT_LE(worst, 1) << testing::save_failed_image(read);
}

TEST(TexturesOnGpu, AnEmojiMakesTheColorPageThroughFreeType) {
    // Fontconfig has to be pointed at the emoji font directory before load_system_fonts runs, so
    // that the result does not hang on the fonts installed on the machine.
    testing::pin_fontconfig({testing::kEmojiFontDir});
    DrawHarness harness(TargetFormat{}, 8, 8);
    GlTextureDevice device(harness.gpu().device, harness.gpu().queue);
    GlyphAtlas atlas(device, 1024);
    Fonts fonts = Fonts::with_builtin_fonts();
    fonts.load_system_fonts();
    auto guard = fonts.lock();
    const text::GlyphKey key = key_of_text(guard.content(), "\U0001F600");
    const auto expected = text::rasterize_glyph(guard.content().font_system, key);
    ASSERT_TRUE(expected);
    // An outline glyph would go to the coverage page, so this makes sure that a coloured bitmap
    // was really found.
    ASSERT_EQ(expected->format, text::GlyphFormat::Rgba);

    atlas.begin_frame();
    const AtlasEntry entry = atlas.glyph(guard, key);
    ASSERT_EQ(entry.page, AtlasPageKind::Color);
    ASSERT_NE(atlas.color(), nullptr);
    EXPECT_EQ(atlas.color()->side, 1024u);
    const unsigned page = atlas.color()->texture.name();
    EXPECT_EQ(gl_label_of(GlKind::Texture, page), "color glyph atlas");
    // The glyph sits at the very corner here: unlike the coverage page, the color page has no
    // white block at its origin. Its texels are 4 bytes.
    EXPECT_EQ(crop(texture_bytes(page, 0, TextureFormat::Rgba8Srgb), 1024, 4, 0, 0, expected->width,
                   expected->height),
              expected->data);
}

TEST(TexturesOnGpu, ATileTextureIsCutFromItsLevelWithItsApron) {
    DrawHarness harness(TargetFormat{}, 8, 8);
    GlTextureDevice device(harness.gpu().device, harness.gpu().queue);
    const RgbaImage level = *RgbaImage::create(2100, 3, numbered(2100 * 3 * 4));
    TileSet tiles({level}, 1);
    const Sampler linear(device, ImageFilter::Linear);
    const Sampler nearest(device, ImageFilter::Nearest);
    struct Case {
        std::uint32_t column, start, end;
    };
    // Tiles are 1024 texels wide plus an apron of one texel wherever a neighbour exists. Column 1
    // covers 1024 to 2048 and so reads 1023 to 2049; column 2 starts at 2047 and stops at the
    // image edge, 2100, with no apron there.
    for (const Case c : {Case{1, 1023, 2049}, Case{2, 2047, 2100}}) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column);
        tiles.make_resident(device, {0, c.column, 0}, 1, linear, nearest);
        const Tile& tile = *tiles.tile({0, c.column, 0});
        EXPECT_EQ(gl_label_of(GlKind::Texture, tile.texture.name()), "large image tile");
        // The cut is 3 rows high, the full height of the level, so there is no apron above or
        // below.
        const std::vector<std::uint8_t> cut =
            crop(std::vector<std::uint8_t>(level.pixels().begin(), level.pixels().end()), 2100, 4,
                 c.start, 0, c.end - c.start, 3);
        EXPECT_EQ(texture_bytes(tile.texture.name(), 0, TextureFormat::Rgba8Srgb), cut);
    }
}

}  // namespace
}  // namespace vorla
