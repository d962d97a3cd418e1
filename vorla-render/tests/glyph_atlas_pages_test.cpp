#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-render/tests/atlas_fixture.hpp"

namespace vorla {
namespace {

using testing::AtlasFixture;
using testing::color_glyph;
using testing::mask_glyph;

constexpr std::uint32_t filler = 100;  // 1500 wide: fills a fresh page

// An atlas whose coverage page doubled to 2048 in frame 1.
void grow_to_2048(AtlasFixture& f) {
    f.raster->glyphs[filler] = mask_glyph(1500, 1);
    ASSERT_EQ(f.frame([&] { f.glyph(filler); }), std::vector<std::uint32_t>{2048});
    ASSERT_EQ(f.atlas.coverage().created_frame, 1u);
}

TEST(GlyphAtlasPages, APageThatFillsQuicklyDoublesAndOneInUseForAWhileStartsOver) {
    struct Case {
        std::uint64_t age;
        std::vector<std::uint32_t> sides;
    };
    // Started over at 1024, the page fills again within the frame and doubles from there.
    const Case cases[] = {{59, {4096}}, {60, {1024, 2048, 4096}}, {300, {1024, 2048, 4096}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "age " << c.age);
        AtlasFixture f;
        grow_to_2048(f);
        f.idle_frames(static_cast<int>(c.age) - 1);
        f.raster->glyphs[1] = mask_glyph(2100, 1);
        AtlasEntry entry;
        EXPECT_EQ(f.frame([&] { entry = f.glyph(1); }), c.sides);
        EXPECT_EQ(entry.page, AtlasPageKind::Coverage);
        // Each page takes the next generation.
        EXPECT_EQ(f.atlas.coverage().generation, 2 + c.sides.size());
        EXPECT_EQ(f.atlas.coverage().created_frame, 1 + c.age);
    }
}

TEST(GlyphAtlasPages, APageAtItsMaximumThatFillsAgainWithinTheFrameIsLeftAsItIs) {
    AtlasFixture f(2048);
    f.raster->glyphs = {{1, mask_glyph(2000, 2000)}, {2, mask_glyph(2000, 43)}};
    AtlasEntry first;
    AtlasEntry second;
    EXPECT_EQ(f.frame([&] {
        first = f.glyph(1);
        second = f.glyph(2);
    }),
              std::vector<std::uint32_t>{2048});
    EXPECT_EQ(first.page, AtlasPageKind::Coverage);
    EXPECT_EQ(second.page, AtlasPageKind::None);
    const std::uint64_t generation = f.atlas.coverage().generation;

    // In the next frame the full page is cleared at the same side.
    EXPECT_EQ(f.frame([&] { second = f.glyph(2); }), std::vector<std::uint32_t>{2048});
    EXPECT_EQ(second.page, AtlasPageKind::Coverage);
    EXPECT_EQ(f.atlas.coverage().generation, generation + 1);
}

TEST(GlyphAtlasPages, AnOldOversizedPageShrinksWhenItsWindowWouldFitAQuarterOfABasePage) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        bool shrinks;
    };
    const Case cases[] = {
        {510, 511, true},   // 511 x 512 with its gaps: under a quarter of 1024 x 1024
        {511, 511, false},  // exactly a quarter
        {1023, 1, true},    // as wide as an empty base page takes
        {1024, 1, false},   // too wide for it
        {1, 1019, true},    // as tall as an empty base page takes below the white block
        {1, 1020, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        AtlasFixture f;
        grow_to_2048(f);
        f.raster->glyphs[1] = mask_glyph(c.width, c.height);
        // The page turns 600 in frame 601; the window closing in frame 660 is the first
        // that may give it back.
        while (f.atlas.frame() < 659)
            f.frame([&] { f.glyph(1); });
        EXPECT_EQ(f.atlas.coverage().side, 2048u);
        f.frame([&] { f.glyph(1); });
        EXPECT_EQ(f.atlas.coverage().side, c.shrinks ? 1024u : 2048u);
        EXPECT_EQ(f.atlas.coverage().generation, c.shrinks ? 3u : 2u);
    }
}

TEST(GlyphAtlasPages, ResetLeavesOneFreshBasePageAndEmptyCaches) {
    AtlasFixture f;
    grow_to_2048(f);
    f.raster->glyphs[1] = mask_glyph(7, 10);
    f.raster->glyphs[2] = color_glyph(2, 2);
    f.frame([&] {
        f.glyph(1);
        f.glyph(2);
    });
    ParsedIconCache parsed;
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
    const IconSvg icon{testing::bytes_of(svg), parsed};
    ASSERT_EQ(f.atlas.icon(9, 4, 4, icon).page, AtlasPageKind::Coverage);
    const std::uint64_t frame = f.atlas.frame();
    const std::uint64_t generation = f.atlas.color()->generation;

    f.atlas.reset();
    EXPECT_EQ(f.atlas.coverage().side, 1024u);
    EXPECT_EQ(f.atlas.coverage().generation, generation + 1);
    EXPECT_EQ(f.atlas.color(), nullptr);
    EXPECT_FLOAT_EQ(f.atlas.solid_uv().x, 2.0f / 1024);
    EXPECT_EQ(f.atlas.frame(), frame);
    // Pages of the old atlas are released; the fresh coverage page is the only one left.
    EXPECT_EQ(f.device.live_textures(), 1u);

    const std::size_t writes = f.device.writes.size();
    f.frame([&] {
        f.glyph(1);
        f.glyph(2);
        f.atlas.icon(9, 4, 4, icon);
    });
    EXPECT_EQ(f.raster->calls[1], 2);
    EXPECT_EQ(f.raster->calls[2], 2);
    EXPECT_EQ(f.device.writes.size(), writes + 3);
    ASSERT_NE(f.atlas.color(), nullptr);
    EXPECT_EQ(f.atlas.color()->side, 1024u);
}

}  // namespace
}  // namespace vorla
