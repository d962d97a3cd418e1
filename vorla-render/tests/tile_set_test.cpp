/*
 * Checks tile planning, uploads, eviction and batch pruning against a fake device that records
 * textures and writes. The TileSet tests call plan and make_resident directly, while the store
 * tests go through TiledImages, which fills an ImageStore with equal tiles so that byte totals
 * come out in whole MiB. Pixel content plays no part: the images are zeros, and what is compared
 * is geometry, byte counts, texture counts and order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vorla-render/batch.hpp"
#include "vorla-render/image_store.hpp"
#include "vorla-render/tests/fake_texture_device.hpp"
#include "vorla-render/tile_batch.hpp"
#include "vorla-render/tile_set.hpp"

namespace vorla {
namespace {

using testing::FakeTextureDevice;

// The width is widened to size_t first, so the byte count (four per pixel) is not computed in 32
// bits.
RgbaImage level_of(std::uint32_t width, std::uint32_t height) {
    return *RgbaImage::create(width, height,
                              std::vector<std::uint8_t>(std::size_t{width} * height * 4));
}

// Spans -10000 to 10000 on both axes. The largest destination planned against it is 6000 x 4000
// (scale 2), so as a clip it cuts nothing off.
constexpr Rect everywhere{-10000, -10000, 20000, 20000};

// 3000 / 1024 rounds up to 3 columns and 2000 / 1024 to 2 rows, hence 6 placements. At scale 1 one
// level pixel is one target pixel, so destinations can be read as pixel positions in the level.
TEST(TileSet, AWholeDrawAtFullSizeNeedsEveryTileRowsOuter) {
    FakeTextureDevice device;
    const RgbaImage level = level_of(3000, 2000);
    TileSet tiles({level}, 1);
    std::vector<TilePlacement> placements;
    ASSERT_EQ(tiles.plan({0, 0, 3000, 2000}, {}, everywhere, placements), TilePlan::Tiles);
    ASSERT_EQ(placements.size(), 6u);
    const std::uint32_t order[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(placements[i].column, order[i][0]);
        EXPECT_EQ(placements[i].row, order[i][1]);
        EXPECT_EQ(placements[i].level, 0);
    }
    // Tile (0, 0) has an apron on its right and bottom only, tile (2, 1) on its left and top.
    EXPECT_EQ(placements[0].destination, (Rect{0, 0, 1024, 1024}));
    EXPECT_FLOAT_EQ(placements[0].texture.u, 0.0f);
    // The texture is 1025 texels wide, 1024 of the tile and one of apron, and the drawn part stops
    // before the apron.
    EXPECT_FLOAT_EQ(placements[0].texture.u_extent, 1024.0f / 1025);
    const TilePlacement& last = placements[5];
    // Column 2 starts at 2048 and has 3000 - 2048 = 952 pixels left; row 1 starts at 1024 and has
    // 2000 - 1024 = 976.
    EXPECT_EQ(last.destination, (Rect{2048, 1024, 952, 976}));
    // The left apron texel comes first in the texture, so drawing starts one texel in, out of 952
    // + 1.
    EXPECT_FLOAT_EQ(last.texture.u, 1.0f / 953);
    EXPECT_FLOAT_EQ(last.texture.v, 1.0f / 977);
    EXPECT_FLOAT_EQ(last.texture.u_extent, 952.0f / 953);
    EXPECT_FLOAT_EQ(last.texture.v_extent, 976.0f / 977);

    const Sampler linear(device, ImageFilter::Linear);
    const Sampler nearest(device, ImageFilter::Nearest);
    // Key fields run level, column, row, so this is the tile of placements[5]. The answer counts
    // the apron: 953 * 977 * 4 = 3724324 bytes.
    EXPECT_EQ(tiles.make_resident(device, {0, 2, 1}, 5, linear, nearest), 953u * 977 * 4);
    const Tile* tile = tiles.tile({0, 2, 1});
    ASSERT_NE(tile, nullptr);
    const TextureDesc& desc = device.textures.at(tile->texture.name()).desc;
    EXPECT_EQ(desc.label, "large image tile");
    EXPECT_EQ(desc.format, TextureFormat::Rgba8Srgb);
    EXPECT_EQ(desc.width, 953u);
    EXPECT_EQ(desc.height, 977u);
    // One write from column 2047, row 1023 of the level, rows a level's width apart.
    ASSERT_EQ(device.writes.size(), 1u);
    const testing::TextureWriteRecord& write = device.writes[0];
    // The pointer is compared with the buffer of the local `level`, although the set holds its own
    // RgbaImage: copying an image must share its pixels, and the upload must read them in place.
    EXPECT_EQ(write.source, level.pixels().data() + (1023 * 3000 + 2047) * 4);
    EXPECT_EQ(write.region.row_length, 3000u);
    EXPECT_EQ(write.region.width, 953u);
    EXPECT_EQ(write.region.height, 977u);
    EXPECT_EQ(tile->bind_group(ImageFilter::Nearest),
              (BindGroup{tile->texture.name(), nearest.name()}));
    EXPECT_EQ(tile->bind_group(ImageFilter::Linear),
              (BindGroup{tile->texture.name(), linear.name()}));

    // Resident already: stamped, nothing uploaded.
    EXPECT_EQ(tiles.make_resident(device, {0, 2, 1}, 9, linear, nearest), 0u);
    EXPECT_EQ(tiles.tile({0, 2, 1})->last_use, 9u);
    EXPECT_EQ(device.writes.size(), 1u);
}

TEST(TileSet, TheScaleChoosesTheLevelAndCoarseLevelsUseTheImagesOwnTexture) {
    const std::vector<RgbaImage> levels = {level_of(3000, 2000), level_of(1500, 1000),
                                           level_of(750, 500)};
    struct Case {
        float scale;
        std::uint64_t tiled_levels;
        TilePlan plan;
        std::uint8_t level;
    };
    const Case cases[] = {
        {2.0f, 1, TilePlan::Tiles, 0},   {1.0f, 1, TilePlan::Tiles, 0},
        {0.5f, 2, TilePlan::Tiles, 1},   {0.3f, 2, TilePlan::Tiles, 1},
        {0.3f, 1, TilePlan::NoTiles, 0}, {0.25f, 2, TilePlan::NoTiles, 0},
        {0.2f, 3, TilePlan::Tiles, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << c.scale << ", " << c.tiled_levels << " tiled levels");
        // The set gets all three levels each time; only the tiled count differs between cases.
        TileSet tiles(levels, c.tiled_levels);
        std::vector<TilePlacement> placements;
        EXPECT_EQ(tiles.plan({0, 0, 3000 * c.scale, 2000 * c.scale}, {}, everywhere, placements),
                  c.plan);
        // The level column of a NoTiles case is a filler and is not compared.
        if (c.plan == TilePlan::NoTiles) {
            EXPECT_TRUE(placements.empty());
            continue;
        }
        ASSERT_FALSE(placements.empty());
        for (const TilePlacement& p : placements)
            EXPECT_EQ(p.level, c.level);
    }
}

// An empty result still answers Tiles, since NoTiles would tell the caller to draw the image's own
// texture. The right half covers level pixels 1500 to 3000, so columns 1 and 2 in both rows make
// 4. The clip starting at x = 3000 only meets the image's right edge, and an edge in common is not
// an overlap.
TEST(TileSet, OnlyTilesInsideTheClipAndTheSourceArePlanned) {
    TileSet tiles({level_of(3000, 2000)}, 1);
    struct Case {
        const char* what;
        Rect destination;
        UvRect source;
        Rect clip;
        std::size_t count;
    };
    const Case cases[] = {
        {"outside the clip", {5000, 0, 3000, 2000}, {}, {0, 0, 1000, 1000}, 0},
        {"the clip's top-left corner", {0, 0, 3000, 2000}, {}, {0, 0, 1000, 1000}, 1},
        {"touching the clip's edge only", {0, 0, 3000, 2000}, {}, {3000, 0, 10, 10}, 0},
        {"the source's right half", {0, 0, 1500, 2000}, {0.5f, 0, 0.5f, 1}, everywhere, 4},
        {"a source beyond the image", {0, 0, 300, 200}, {1.5f, 0, 0.1f, 0.1f}, everywhere, 0},
        {"no width", {0, 0, 0, 2000}, {}, everywhere, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TilePlacement> placements;
        EXPECT_EQ(tiles.plan(c.destination, c.source, c.clip, placements), TilePlan::Tiles);
        EXPECT_EQ(placements.size(), c.count);
    }
}

// The set has level 0 only, so level 1 trips the check in make_resident. EXPECT_DEATH runs the
// call in a child process and matches the text against its error output, so rewording that message
// means changing it here too.
TEST(TileSetDeathTest, AKeyBeyondTheLevelsStops) {
    FakeTextureDevice device;
    const Sampler linear(device, ImageFilter::Linear);
    const Sampler nearest(device, ImageFilter::Nearest);
    TileSet tiles({level_of(8, 8)}, 1);
    EXPECT_DEATH(tiles.make_resident(device, {1, 0, 0}, 0, linear, nearest),
                 "a tile key names one of the tile set's levels");
}

// Images whose one level is a single 1024 x 1024 tile of exactly 4 MiB, all sharing one
// level buffer; tile i is made in frame i + 1.
struct TiledImages {
    explicit TiledImages(int count) {
        device.keep_bytes = false;
        const RgbaImage level = level_of(1024, 1024);
        for (int i = 0; i < count; ++i) {
            // Each image also owns a 1 x 1 texture of its own, so live_textures counts one per
            // image on top of the tiles.
            const ImageId id = *store.register_image(std::vector<std::uint8_t>(4), 1, 1);
            store.find(id)->tiles.emplace(std::vector{level}, 1);
            // Advancing before each tile gives every tile a different last_use, so "oldest" has
            // one answer and the evicted indices can be predicted.
            store.advance_frame();
            store.make_tile_resident(id, {});
            ids.push_back(id);
        }
    }
    // The default key is level 0, column 0, row 0, the one tile there is. The image must still
    // have its tile set, so this cannot be asked after drop_tiles.
    bool resident(int i) const { return store.find(ids[i])->tiles->tile({}) != nullptr; }

    // Declared before the store so that it is destroyed after it: the store's textures are
    // released through the device.
    FakeTextureDevice device;
    ImageStore store{device};
    std::vector<ImageId> ids;
};

constexpr std::uint64_t mib = 1 << 20;

// 75 tiles of 4 MiB make 300 MiB, and reaching 256 takes (300 - 256) / 4 = 11 evictions. With 0 to
// 24 in use, those are tiles 25 to 35.
TEST(ImageStoreTiles, EvictionDropsTheOldestTilesNotInUseUntilTheBudgetHolds) {
    TiledImages images(75);
    ASSERT_EQ(images.store.resident_tile_bytes(), 300 * mib);
    // The 25 oldest are on screen: the next 11 oldest go.
    ImageTileSet in_use;
    for (int i = 0; i < 25; ++i)
        in_use.insert({images.ids[i], {}});
    images.store.evict_tiles(in_use);
    EXPECT_EQ(images.store.resident_tile_bytes(), 256 * mib);
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(images.resident(i), i < 25 || i >= 36) << "tile " << i;
    // 75 own textures and 75 tiles less the 11 evicted: eviction must release the GPU texture as
    // well as adjust the byte count.
    EXPECT_EQ(images.device.live_textures(), 75u + 75u - 11u);
}

// 70 tiles make 280 MiB, 24 over the budget, and with no candidate left evict_tiles has to return
// without reaching it.
TEST(ImageStoreTiles, TilesAllInUseStayOverTheBudget) {
    TiledImages images(70);
    ImageTileSet in_use;
    for (const ImageId id : images.ids)
        in_use.insert({id, {}});
    images.store.evict_tiles(in_use);
    EXPECT_EQ(images.store.resident_tile_bytes(), 280 * mib);
}

TEST(ImageStoreTiles, ClearingReleasesEveryTileAndKeepsTheLevels) {
    TiledImages images(3);
    images.store.clear_tiles();
    EXPECT_EQ(images.store.resident_tile_bytes(), 0u);
    EXPECT_FALSE(images.resident(0));
    // What is left are the three images' own textures.
    EXPECT_EQ(images.device.live_textures(), 3u);
    ASSERT_NE(images.store.make_tile_resident(images.ids[0], {}), nullptr);
    EXPECT_EQ(images.store.resident_tile_bytes(), 4 * mib);

    // Unlike clear_tiles, this removes the tile set with its levels, so there is nothing to make a
    // tile from afterwards and the answer is null.
    images.store.drop_tiles(images.ids[0]);
    EXPECT_FALSE(images.store.find(images.ids[0])->tiles);
    EXPECT_EQ(images.store.resident_tile_bytes(), 0u);
    EXPECT_EQ(images.store.make_tile_resident(images.ids[0], {}), nullptr);
}

// Two of the six batches are tiles of a and go. The Image batch of a stays, because it draws the
// image's own texture.
TEST(TileBatches, ForgettingAnImagesTilesKeepsTheOtherBatchesInOrder) {
    const ImageId a{0, 1}, b{1, 1}, c{2, 1};
    const auto tile = [](ImageId image, TileKey key) {
        return Batch::Tile{TileBatch{image, key, {}}, 0, {}};
    };
    std::vector<Batch> batches = {
        tile(a, {0, 0, 0}), tile(b, {0, 1, 0}), Batch::Image{false, {}, 0, a},
        tile(a, {0, 1, 0}), tile(c, {0, 0, 1}), tile(b, {0, 0, 0})};
    forget_image_tiles(batches, a);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(std::get<Batch::Tile>(batches[0].value).tile.image, b);
    EXPECT_EQ(std::get<Batch::Image>(batches[1].value).image, a);
    EXPECT_EQ(std::get<Batch::Tile>(batches[2].value).tile.image, c);
    // Tells the second batch of b from the first, whose key has column 1.
    EXPECT_EQ(std::get<Batch::Tile>(batches[3].value).tile.key, (TileKey{0, 0, 0}));
}

}  // namespace
}  // namespace vorla
