/*
 * Drives the renderer through a frame fixture and checks both the pixels and the state left
 * behind. A prepare turns a paint list into a target's batches and uploads, and a draw goes on to
 * show them in a window and return the image. The glyph atlas, the icon cache and the images
 * belong to the renderer and are shared by its targets, while batches and buffers belong to one
 * target. Much of what is tested is therefore when shared objects may go while some target's
 * batches still use them.
 */
#include "vorla-render/renderer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "vorla-render/tests/frame_fixture.hpp"
#include "vorla-render/tests/image_expect.hpp"
#include "vorla-render/tests/plain_paint.hpp"

namespace vorla {
namespace {

using testing::FrameFixture;
using testing::red;
using testing::green;
using testing::blue;
using testing::rect;
using testing::pixel_is;
using testing::region_is;

constexpr std::string_view dot_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4"/></svg>)";

// The id is the one under which a test puts a mask into f.raster->glyphs, so the test decides
// which pixels the glyph has.
DrawCommand glyph_at(std::uint32_t id, float x, float y, Rgba c = green) {
    return DrawCommand::Glyphs{{{x, y, testing::key_of(id)}}, c};
}

// The rectangles are all alike, since the tests that use them care only how much instance data
// they need.
PaintList rects(std::size_t n) {
    return PaintList(n, rect(0, 0, 1, 1));
}

std::vector<std::uint8_t> solid(std::uint32_t side, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < side * side; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    return pixels;
}

TEST(DataBuffers, GrowToPowersOfTwoOfAtLeast4096AndNeverShrink) {
    struct Case {
        std::size_t capacity;
        std::size_t size;
        std::size_t expected;
    };
    // A size that fits keeps the capacity, even 100 in 131072. Otherwise the next power of two
    // that holds it is taken: 5000 needs 8192, 70000 needs 131072, and 1 in an empty buffer is
    // raised to the floor of 4096.
    for (const Case& c : {Case{4096, 5000, 8192}, Case{4096, 4096, 4096}, Case{4096, 70000, 131072},
                          Case{131072, 100, 131072}, Case{0, 1, 4096}})
        EXPECT_EQ(grown_capacity(c.capacity, c.size), c.expected) << c.size;

    FrameFixture f;
    const TargetId target = f.renderer.main_target();
    // Fifty instances take more than 4096 bytes and at most 8192, so this count depends on the
    // size of Instance.
    f.prepare(target, rects(50));
    EXPECT_EQ(f.renderer.target(target).quads.capacity, 8192u);
    EXPECT_EQ(f.renderer.last_upload().buffers_grown, 1u);
    f.prepare(target, rects(1));
    EXPECT_EQ(f.renderer.target(target).quads.capacity, 8192u);
    EXPECT_EQ(f.renderer.last_upload().buffers_grown, 0u);
    EXPECT_EQ(f.renderer.last_upload().uniform_writes, 1u);
    EXPECT_EQ(f.renderer.last_upload().uniform_bytes, 80u);
    // The write covers the one instance in use, not the 8192 bytes the buffer still has.
    EXPECT_EQ(f.renderer.last_upload().array_writes, 1u);
    EXPECT_EQ(f.renderer.last_upload().array_bytes, sizeof(Instance));
}

TEST(RendererFrames, BatchesReplayInPaintersOrderAcrossPipelinesAndClips) {
    FrameFixture f;
    SurfaceTarget window = f.window(64, 48);
    const ImageId image = *f.renderer.register_image(solid(4, 0, 0, 255), 4, 4);
    // Painted after the clip is popped and wholly outside it, so it would vanish if the clip
    // stayed in force. Its slanted edge runs from (40, 0) to (64, 24), which puts (62, 4) inside
    // and (44, 20) outside.
    DrawCommand::Mesh triangle{{{green, 40, 0}, {green, 64, 0}, {green, 64, 24}}, {0, 1, 2}};
    const ReadbackImage frame = f.draw(
        window, {rect(0, 0, 64, 48), DrawCommand::Image{.image = image, .rect = {8, 8, 16, 16}},
                 rect(16, 16, 16, 16, green), DrawCommand::PushClip{{0, 24, 32, 24}},
                 rect(0, 0, 64, 48, blue), DrawCommand::PopClip{}, triangle});
    EXPECT_TRUE(pixel_is(frame, 4, 4, {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_is(frame, 10, 10, {0, 0, 255, 255}));  // the image over the red
    EXPECT_TRUE(pixel_is(frame, 20, 20, {0, 255, 0, 255}));  // the green over the image
    // The clip is the bottom-left quarter, counted from the top.
    EXPECT_TRUE(region_is(frame, {0, 24, 32, 48}, {0, 0, 255, 255}));
    // The blue rectangle spans the whole window, so red here shows that the clip cut it off at x
    // 32.
    EXPECT_TRUE(region_is(frame, {32, 30, 64, 48}, {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_is(frame, 62, 4, {0, 255, 0, 255}));
    EXPECT_TRUE(pixel_is(frame, 44, 20, {255, 0, 0, 255}));
}

TEST(RendererFrames, GlyphsThatOverflowTheCoveragePageArePreparedAgainAndAllDrawn) {
    FrameFixture f;
    // 200 x 200 masks, empty but for a 4 x 4 block at the top left: 25 fill a 1024 page.
    constexpr int count = 30;
    PaintList list;
    for (int i = 0; i < count; ++i) {
        RasterizedGlyph glyph = testing::mask_glyph(200, 200);
        std::fill(glyph.pixels.begin(), glyph.pixels.end(), 0);
        for (int y = 0; y < 4; ++y)
            std::fill_n(glyph.pixels.begin() + y * 200, 4, 255);
        f.raster->glyphs[100 + i] = glyph;
        // Glyphs are 5 apart and their blocks 4 wide, so the blocks do not touch. The masks
        // overlap widely, but their empty parts paint nothing.
        list.push_back(glyph_at(100 + i, 5.0f * i, 0));
    }
    SurfaceTarget window = f.window(5 * count, 8);
    const std::uint64_t first_page = f.renderer.atlas().coverage().generation;
    // The page overflows partway through the list, when earlier glyphs already have places on the
    // old page. Had the list not been prepared again from its start, those glyphs would be missing
    // or sampled from wrong places.
    const ReadbackImage frame = f.draw(window, list);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(pixel_is(frame, 5 * i + 1, 1, {0, 255, 0, 255})) << "glyph " << i;
    const AtlasPage& page = f.renderer.atlas().coverage();
    EXPECT_EQ(page.side, 2048u);
    EXPECT_NE(page.generation, first_page);
    // The page, the shared bind group and the group the target draws with must all agree, or the
    // target would sample the texture of the page that was replaced.
    EXPECT_EQ(f.renderer.atlas_bind_group().generation, page.generation);
    EXPECT_EQ(f.renderer.atlas_bind_group().group.texture, page.texture.name());
    EXPECT_EQ(f.renderer.target(window.target()).atlas, f.renderer.atlas_bind_group());
}

TEST(RendererTargets, RemovingTheMainTargetLeavesAFreshOneOfItsFormat) {
    FrameFixture f;
    const TargetId main = f.renderer.main_target();
    const TargetFormat multisampled{ColorFormat::Rgba8Unorm, std::nullopt, 4};
    f.renderer.set_target_format(main, multisampled);
    // Grows the instance buffer past 4096 bytes, so that the capacity found after the removal
    // tells new buffers from old ones.
    f.prepare(main, rects(100));
    f.renderer.remove_target(main);
    // The main target's id stays valid after its removal, unlike that of an added target.
    ASSERT_TRUE(f.renderer.has_target(main));
    const Target& fresh = f.renderer.target(main);
    EXPECT_EQ(fresh.format, multisampled);
    EXPECT_TRUE(fresh.batches.empty());
    EXPECT_EQ(fresh.quads.capacity, 4096u);
    EXPECT_FALSE(fresh.atlas);
}

TEST(RendererTargets, SharedCachesAreFreedOnlyWhenNoTargetHoldsBatches) {
    FrameFixture f;
    f.raster->glyphs[1] = testing::mask_glyph(3, 3);
    const ImageId image = *f.renderer.register_image(solid(4, 9, 9, 9), 4, 4);
    std::vector<RgbaImage> levels;
    // Tile levels are put in by hand, so the prepare has tiles to make resident although the
    // registered image is only 4 x 4.
    levels.push_back(*RgbaImage::create(2000, 100, std::vector<std::uint8_t>(2000 * 100 * 4)));
    f.renderer.images().find(image)->tiles.emplace(std::move(levels), 1);
    const PaintList list = {glyph_at(1, 2, 10),
                            DrawCommand::Svg{.text = dot_svg, .key = 5, .width = 8, .height = 8},
                            DrawCommand::Image{.image = image, .rect = {0, 0, 2000, 100}}};

    const TargetId main = f.renderer.main_target();
    const TargetId other = f.renderer.add_target({});
    // Only the added target gets batches; the main one stays empty throughout, until the last
    // prepare.
    f.prepare(other, list);
    const std::uint64_t page = f.renderer.atlas().coverage().generation;
    ASSERT_GT(f.renderer.images().resident_tile_bytes(), 0u);
    ASSERT_EQ(f.renderer.icon_cache().size(), 1u);

    f.renderer.remove_target(main);
    // The added target's batches still point into the atlas, the icon cache and the tiles, so
    // nothing may be freed yet.
    EXPECT_EQ(f.renderer.atlas().coverage().generation, page);
    EXPECT_EQ(f.renderer.icon_cache().size(), 1u);
    EXPECT_GT(f.renderer.images().resident_tile_bytes(), 0u);

    f.renderer.remove_target(other);
    EXPECT_FALSE(f.renderer.has_target(other));
    // No target has batches now, so everything shared is let go. The bind group has to follow the
    // new page at once, without waiting for a frame.
    EXPECT_NE(f.renderer.atlas().coverage().generation, page);
    EXPECT_EQ(f.renderer.atlas_bind_group().generation, f.renderer.atlas().coverage().generation);
    EXPECT_EQ(f.renderer.icon_cache().size(), 0u);
    EXPECT_EQ(f.renderer.images().resident_tile_bytes(), 0u);
    EXPECT_TRUE(f.renderer.images().find(image)->tiles->resident().empty());
    // A removed id names nothing, ever; removing it again does nothing.
    f.renderer.remove_target(other);

    // The next frame rasterises its glyph again.
    f.prepare(main, list);
    // One call for each of the two prepares: the new page came without the old glyphs.
    EXPECT_EQ(f.raster->calls[1], 2);
}

TEST(RendererTargets, AStaleTargetIdStops) {
    FrameFixture f;
    const TargetId gone = f.renderer.add_target({});
    f.renderer.remove_target(gone);
    // The statement runs in a child process, so this one carries on with its fixture intact and
    // can try the second call.
    EXPECT_DEATH(f.prepare(gone, {}), "a target of this renderer");
    EXPECT_DEATH(f.renderer.set_target_format(gone, {}), "a target of this renderer");
}

TEST(RendererImages, UpdatingATiledImageTakesItsTilesOutOfEveryTargetsBatches) {
    FrameFixture f;
    const ImageId image = *f.renderer.register_image(solid(4, 9, 9, 9), 4, 4);
    std::vector<RgbaImage> levels;
    levels.push_back(*RgbaImage::create(2000, 100, std::vector<std::uint8_t>(2000 * 100 * 4)));
    f.renderer.images().find(image)->tiles.emplace(std::move(levels), 1);
    const TargetId target = f.renderer.main_target();
    f.prepare(target,
              {DrawCommand::Image{.image = image, .rect = {0, 0, 2000, 100}}, rect(0, 0, 1, 1)});
    ASSERT_EQ(f.renderer.target(target).batches.size(), 2u);

    // The new pixels take the place of the tiles. A batch left behind would draw tiles that are
    // gone, so it has to leave the target's list even though no new prepare has run.
    EXPECT_EQ(f.renderer.update_image(image, solid(2, 1, 1, 1), 2, 2), true);
    const std::vector<Batch>& batches = f.renderer.target(target).batches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Batch::Quads>(batches[0].value));
    EXPECT_FALSE(f.renderer.images().find(image)->tiles);
    EXPECT_EQ(f.renderer.images().resident_tile_bytes(), 0u);

    // An unknown id is answered with false and is not an error. An error is what a wrong byte
    // count gives: 2 x 2 pixels are 16 bytes, while 2 x 3 needs 24.
    EXPECT_EQ(f.renderer.update_image(ImageId{7, 7}, solid(2, 1, 1, 1), 2, 2), false);
    EXPECT_EQ(f.renderer.update_image(image, solid(2, 1, 1, 1), 2, 3).error().kind,
              ImageError::Kind::ByteCount);
}

}  // namespace
}  // namespace vorla
