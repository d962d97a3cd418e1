/*
 * Drives a glyph atlas with scripted glyphs and checks its answers against the rasteriser's call
 * counts and the texture writes the fake device recorded. Together the tests pin where glyphs land
 * on a page, what is cached, how colour pixels are converted and how a full page is replaced by a
 * larger one. Growth happens through the fixture's `frame`, which runs its body again on the new
 * page and answers the sides of the replacement pages, so a body must bear being run more than
 * once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/tests/atlas_fixture.hpp"

namespace vorla {
namespace {

using testing::AtlasFixture;
using testing::color_glyph;
using testing::mask_glyph;

TEST(GlyphAtlas, AFreshPageHoldsTheWhiteBlockAndPacksShelvesWithOneTexelGaps) {
    AtlasFixture f;
    const AtlasPage& page = f.atlas.coverage();
    EXPECT_EQ(page.side, 1024u);
    EXPECT_EQ(page.generation, 1u);
    const TextureDesc& desc = f.device.textures.at(page.texture.name()).desc;
    EXPECT_EQ(desc.label, "glyph atlas");
    EXPECT_EQ(desc.format, TextureFormat::R8);
    EXPECT_EQ(desc.width, 1024u);
    EXPECT_EQ(desc.mip_levels, 1u);
    ASSERT_EQ(f.device.writes.size(), 1u);
    EXPECT_EQ(f.device.writes[0].region.width, 4u);
    EXPECT_EQ(f.device.writes[0].region.height, 4u);
    EXPECT_EQ(f.device.writes[0].bytes, std::vector<std::uint8_t>(16, 255));
    // Texel 2,2 is the middle of the 4 x 4 white block, so a filtered sample there meets white on
    // every side.
    EXPECT_FLOAT_EQ(f.atlas.solid_uv().x, 2.0f / 1024);
    EXPECT_FLOAT_EQ(f.atlas.solid_uv().y, 2.0f / 1024);

    f.raster->glyphs = {{1, mask_glyph(7, 10, 1, 9)},
                        {2, mask_glyph(7, 10)},
                        {3, mask_glyph(1007, 4)},   // ends exactly at the page's edge
                        {4, mask_glyph(1009, 4)}};  // misses the row's rest
    struct Case {
        std::uint32_t glyph;
        std::uint32_t x;
        std::uint32_t y;
    };
    // Shelves start at row 5, below the 4 rows of white and a gap. Glyphs 1 and 2 take 7 columns
    // and a gap, so the next ones begin at 8 and 16; glyph 3 then ends at 1023 and its gap at
    // 1024. Glyph 4 opens a shelf at 5 + 10 + 1 = 16, under the tallest glyph of the first.
    const Case cases[] = {{1, 0, 5}, {2, 8, 5}, {3, 16, 5}, {4, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "glyph " << c.glyph);
        const RasterizedGlyph& glyph = f.raster->glyphs.at(c.glyph);
        const AtlasEntry entry = f.glyph(c.glyph);
        EXPECT_EQ(entry.page, AtlasPageKind::Coverage);
        EXPECT_FLOAT_EQ(entry.uv_min.x, c.x / 1024.0f);
        EXPECT_FLOAT_EQ(entry.uv_min.y, c.y / 1024.0f);
        EXPECT_FLOAT_EQ(entry.uv_max.x, (c.x + glyph.width) / 1024.0f);
        EXPECT_FLOAT_EQ(entry.uv_max.y, (c.y + glyph.height) / 1024.0f);
        EXPECT_EQ(entry.size.x, static_cast<float>(glyph.width));
        EXPECT_EQ(entry.offset, (Int2{glyph.left, glyph.top}));
        const testing::TextureWriteRecord& write = f.device.writes.back();
        EXPECT_EQ(write.texture, page.texture.name());
        EXPECT_EQ(write.region.x, c.x);
        EXPECT_EQ(write.region.y, c.y);
        // The region is the glyph's own size: the gap is reserved on the page but not written.
        EXPECT_EQ(write.region.width, glyph.width);
        EXPECT_EQ(write.region.height, glyph.height);
        EXPECT_EQ(write.bytes, glyph.pixels);
    }

    // A hit answers the same entry without rasterising or writing again.
    const std::size_t writes = f.device.writes.size();
    EXPECT_EQ(f.glyph(2).uv_min.x, 8.0f / 1024);
    EXPECT_EQ(f.raster->calls[2], 1);
    EXPECT_EQ(f.device.writes.size(), writes);
}

TEST(GlyphAtlas, WhatCannotBeDrawnIsCachedAsNoneAndRasterisedOnce) {
    AtlasFixture f;
    RasterizedGlyph subpixel = mask_glyph(3, 3);
    subpixel.content = GlyphContent::Subpixel;
    RasterizedGlyph short_bytes = mask_glyph(4, 4);
    short_bytes.pixels.pop_back();
    // Glyph 1 is missing from the script on purpose. Glyph 5 has 15 bytes where 4 x 4 needs 16,
    // and glyph 7 would end at row 5 + 8188 = 8193.
    f.raster->glyphs = {
        {2, subpixel},           {3, mask_glyph(0, 12)},   {4, mask_glyph(12, 0)},
        {5, short_bytes},        {6, mask_glyph(8192, 1)},  // needs 8193 columns with its gap
        {7, mask_glyph(1, 8188)}};                          // needs 8193 rows below the white block
    for (std::uint32_t id : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(::testing::Message() << "glyph " << id);
        EXPECT_EQ(f.glyph(id).page, AtlasPageKind::None);
        EXPECT_EQ(f.glyph(id).page, AtlasPageKind::None);
        EXPECT_EQ(f.raster->calls[id], 1);
    }
    // Nothing was written and no page grew or filled.
    EXPECT_EQ(f.device.writes.size(), 1u);
    // A glyph too large for even the largest page must not mark the page as full, or this frame
    // would report a replacement.
    EXPECT_TRUE(f.frame([] {}).empty());
}

TEST(GlyphAtlas, TheFirstColorGlyphMakesTheColorPageAndOutlineLayersBecomeStraightAlpha) {
    AtlasFixture f;
    // Outline layers arrive with colour multiplied by alpha, so it is divided out: 100 * 255 / 128
    // rounds to 199 and 50 to 100. Opaque and fully transparent texels stay as they are, and the
    // last texel, 255 at alpha 1, is held at 255. The bitmap glyph has the same bytes and must be
    // written unchanged.
    const std::vector<std::uint8_t> rgba = {100, 50, 0,  128, 10,  20,  30,  255,
                                            10,  20, 30, 0,   255, 255, 255, 1};
    f.raster->glyphs = {{1, color_glyph(4, 1, GlyphSource::ColorOutline, rgba)},
                        {2, color_glyph(4, 1, GlyphSource::ColorBitmap, rgba)}};
    EXPECT_EQ(f.atlas.color(), nullptr);

    const AtlasEntry outline = f.glyph(1);
    ASSERT_NE(f.atlas.color(), nullptr);
    const AtlasPage& page = *f.atlas.color();
    EXPECT_EQ(page.side, 1024u);
    // Both kinds of page draw on one generation count, and the coverage page took 1.
    EXPECT_EQ(page.generation, 2u);
    const TextureDesc& desc = f.device.textures.at(page.texture.name()).desc;
    EXPECT_EQ(desc.label, "color glyph atlas");
    EXPECT_EQ(desc.format, TextureFormat::Rgba8Srgb);
    EXPECT_EQ(outline.page, AtlasPageKind::Color);
    EXPECT_EQ(outline.uv_min.y, 0.0f);  // colour shelves start at row 0
    EXPECT_EQ(f.device.writes.back().bytes,
              (std::vector<std::uint8_t>{199, 100, 0, 128, 10, 20, 30, 255, 10, 20, 30, 0, 255, 255,
                                         255, 1}));

    const AtlasEntry bitmap = f.glyph(2);
    EXPECT_EQ(bitmap.page, AtlasPageKind::Color);
    EXPECT_FLOAT_EQ(bitmap.uv_min.x, 5.0f / 1024);
    EXPECT_EQ(f.device.writes.back().bytes, rgba);
    EXPECT_EQ(f.device.writes_to(page.texture.name()).size(), 2u);
}

// Calls `place` directly, because asking for a colour glyph would make the page first.
TEST(GlyphAtlasDeathTest, PlacingColorWithoutAColorPageStops) {
    AtlasFixture f;
    const std::vector<std::uint8_t> rgba(4, 255);
    EXPECT_DEATH(f.atlas.place(AtlasPageKind::Color, 1, 1, rgba),
                 "the color page is made before a color glyph goes in");
}

TEST(GlyphAtlas, PagesGrowWithinOneFrameUpToTheirMaximumSide) {
    AtlasFixture f(16384);
    EXPECT_EQ(f.atlas.max_side(AtlasPageKind::Coverage), 8192u);
    EXPECT_EQ(f.atlas.max_side(AtlasPageKind::Color), 4096u);
    // The gap after a glyph counts at the right edge, so 8191 columns need all 8192. None is
    // needed at the bottom edge, so 4096 rows fill a colour page exactly.
    f.raster->glyphs = {{1, mask_glyph(8191, 1)}, {3, color_glyph(1, 4096)}};

    AtlasEntry wide;
    EXPECT_EQ(f.frame([&] { wide = f.glyph(1); }), (std::vector<std::uint32_t>{2048, 4096, 8192}));
    EXPECT_EQ(wide.page, AtlasPageKind::Coverage);
    EXPECT_EQ(wide.uv_max.x, 8191.0f / 8192);

    AtlasEntry tall;
    // The colour page is first made at 1024 in this same frame; that side is not listed, since it
    // replaces nothing.
    EXPECT_EQ(f.frame([&] { tall = f.glyph(3); }, AtlasPageKind::Color),
              (std::vector<std::uint32_t>{2048, 4096}));
    EXPECT_EQ(tall.page, AtlasPageKind::Color);
    EXPECT_EQ(tall.uv_max.y, 1.0f);
}

TEST(GlyphAtlas, WhileAPageIsFullNewGlyphsWaitForTheGrownPageUncached) {
    AtlasFixture f;
    f.raster->glyphs = {{1, mask_glyph(7, 10)}, {2, mask_glyph(1500, 1)}, {3, mask_glyph(7, 10)}};
    f.frame([&] { f.glyph(1); });
    const std::uint64_t generation = f.atlas.coverage().generation;

    // Gathers answers across both runs of the body: three from the full page, then three from its
    // replacement.
    std::vector<AtlasPageKind> answers;
    const auto sides = f.frame([&] {
        // Glyph 2 is too wide for 1024 and fills the page. Glyph 3 would fit but is turned away
        // too, while glyph 1, asked for last, shows that cached entries are still answered.
        for (std::uint32_t id : {2u, 3u, 1u})
            answers.push_back(f.glyph(id).page);
    });
    EXPECT_EQ(sides, std::vector<std::uint32_t>{2048});
    using enum AtlasPageKind;
    // Glyph 1 was placed before the page filled; the others wait for the next page.
    EXPECT_EQ(answers,
              (std::vector<AtlasPageKind>{None, None, Coverage, Coverage, Coverage, Coverage}));
    // One call, from the second run: on the full page glyph 3 was refused before it was
    // rasterised.
    EXPECT_EQ(f.raster->calls[3], 1);
    // The old page's entries went with it.
    EXPECT_EQ(f.raster->calls[1], 2);
    EXPECT_EQ(f.atlas.coverage().generation, generation + 1);
    // The white block stays at texel 2,2, but its coordinates halve with the doubled side, so a
    // value read before the growth no longer points at it.
    EXPECT_FLOAT_EQ(f.atlas.solid_uv().x, 2.0f / 2048);
    EXPECT_FLOAT_EQ(f.atlas.solid_uv().y, 2.0f / 2048);
}

}  // namespace
}  // namespace vorla
