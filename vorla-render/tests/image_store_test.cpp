/*
 * Exercises image checks, the image store and mip reduction without a GPU. A FakeTextureDevice
 * records textures, samplers and writes; tests register an image, find its entry by id and follow
 * the texture's name from there into the device's records. The store works on the device it is
 * given, so the device is declared first and outlives it. Updates are judged by whether the
 * texture name and the number of textures change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vorla-render/image_store.hpp"
#include "vorla-render/mip_levels.hpp"
#include "vorla-render/rgba_image.hpp"
#include "vorla-render/tests/fake_texture_device.hpp"

namespace vorla {
namespace {

using testing::FakeTextureDevice;

// Widening the width first makes the whole product a size_t instead of a 32-bit one.
std::vector<std::uint8_t> pixels(std::uint32_t width, std::uint32_t height,
                                 std::uint8_t value = 9) {
    return std::vector<std::uint8_t>(std::size_t{width} * height * 4, value);
}

TEST(ImageChecks, SizesAndByteCountsAreCheckedInOrderAndExplained) {
    struct Case {
        std::uint32_t width, height;
        std::size_t bytes;
        ImageError::Kind kind;
        const char* text;
    };
    // The first row has the byte count its size asks for, 0, so only the lack of pixels can refuse
    // it. The last row also has its exact count, so only the height can.
    const Case cases[] = {
        {0, 10, 0, ImageError::Kind::Empty, "an image of 0x10 has no pixels"},
        {2, 2, 15, ImageError::Kind::ByteCount, "a 2x2 RGBA image needs 16 bytes, got 15"},
        // The limit comes before the byte count.
        {8193, 1, 5, ImageError::Kind::TooLarge,
         "an image of 8193x1 exceeds the device's 8192px texture limit"},
        {1, 8193, 8193 * 4, ImageError::Kind::TooLarge,
         "an image of 1x8193 exceeds the device's 8192px texture limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto checked = check_image(c.width, c.height, c.bytes, 8192);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().kind, c.kind);
        EXPECT_EQ(checked.error().format(), c.text);
    }
    // The limit is inclusive: a side of exactly 8192 passes.
    EXPECT_TRUE(check_image(8192, 1, 8192 * 4, 8192));

    // The store takes its limit from the device. Both byte counts are right here, so the width
    // alone decides.
    FakeTextureDevice device(8192);
    ImageStore store(device);
    EXPECT_FALSE(store.register_image(pixels(8193, 1), 8193, 1));
    EXPECT_TRUE(store.register_image(pixels(8192, 1), 8192, 1));
}

TEST(RgbaImage, NeedsASizeAndItsExactByteCountAndSharesItsBytes) {
    const auto image = RgbaImage::create(64, 64, pixels(64, 64));
    ASSERT_TRUE(image);
    const RgbaImage copy = *image;
    // Equal addresses show that a copy shares the pixel storage instead of duplicating it.
    EXPECT_EQ(copy.pixels().data(), image->pixels().data());
    EXPECT_EQ(copy.width(), 64u);

    // One byte short of 64 * 64 * 4 = 16384.
    const auto short_bytes = RgbaImage::create(64, 64, std::vector<std::uint8_t>(16383));
    ASSERT_FALSE(short_bytes);
    EXPECT_EQ(short_bytes.error().format(), "64 x 64 pixels need 16384 bytes of RGBA, not 16383");
    // A zero side is refused even though the empty vector matches the 0 bytes it would need.
    EXPECT_EQ(RgbaImage::create(0, 3, {}).error(), (RgbaImageError{0, 3, 0, 0}));
}

TEST(ImageStore, AnImageHasOneSrgbTextureAndABindGroupForEachSampling) {
    FakeTextureDevice device;
    ImageStore store(device);
    // Both samplers exist before any image is registered.
    EXPECT_EQ(device.samplers_made, 2u);
    const std::vector<std::uint8_t> bytes = pixels(3, 2);
    const auto id = store.register_image(bytes, 3, 2);
    ASSERT_TRUE(id);
    const ImageEntry* entry = store.find(*id);
    ASSERT_NE(entry, nullptr);
    const TextureDesc& desc = device.textures.at(entry->texture.name()).desc;
    EXPECT_EQ(desc.label, "registered image");
    EXPECT_EQ(desc.format, TextureFormat::Rgba8Srgb);
    EXPECT_EQ(desc.mip_levels, 1u);
    EXPECT_EQ(entry->linear.texture, entry->texture.name());
    EXPECT_EQ(entry->nearest.texture, entry->texture.name());
    EXPECT_NE(entry->linear.sampler, entry->nearest.sampler);
    // Compares addresses, so bind_group() has to return a reference to the entry's member and not
    // a copy.
    EXPECT_EQ(&entry->bind_group(ImageFilter::Nearest), &entry->nearest);
    ASSERT_EQ(device.writes.size(), 1u);
    EXPECT_EQ(device.writes[0].bytes, bytes);
    EXPECT_EQ(device.writes[0].region.width, 3u);
    EXPECT_FALSE(entry->tiles);
}

TEST(ImageStore, UpdatesRewriteInPlaceAtTheSameSizeAndMakeANewTextureOtherwise) {
    FakeTextureDevice device;
    ImageStore store(device);
    const ImageId id = *store.register_image(pixels(4, 4), 4, 4);
    const ImageId chained = *store.register_image(pixels(4, 4), 4, 4, MipChain::Full);

    // Out of range, and a version the slot never had.
    EXPECT_FALSE(store.update(ImageId{7, 1}, pixels(4, 4), 4, 4));
    // The slot is right but the version is not, so the id must not reach the image that lives
    // there.
    EXPECT_FALSE(store.update(ImageId{id.index, id.version + 1}, pixels(4, 4), 4, 4));
    EXPECT_FALSE(store.update(ImageId{}, pixels(4, 4), 4, 4));

    // Copied by value, because the entry itself is what the following updates may change.
    const BindGroup linear = store.find(id)->linear;
    const BindGroup nearest = store.find(id)->nearest;
    const std::size_t textures = device.textures.size();
    EXPECT_TRUE(store.update(id, pixels(4, 4, 77), 4, 4));
    EXPECT_EQ(device.textures.size(), textures);
    EXPECT_EQ(store.find(id)->linear, linear);
    EXPECT_EQ(store.find(id)->nearest, nearest);
    EXPECT_EQ(device.writes.back().texture, linear.texture);
    EXPECT_EQ(device.writes.back().bytes, pixels(4, 4, 77));

    // 8x2 needs the same 64 bytes as 4x4, so the store has to compare the sides and not the byte
    // count to see that a new texture is needed.
    EXPECT_TRUE(store.update(id, pixels(8, 2), 8, 2));
    const ImageEntry& resized = *store.find(id);
    EXPECT_NE(resized.texture.name(), linear.texture);
    // The fake keeps the records of released textures, so the old name can still be looked up.
    EXPECT_TRUE(device.textures.at(linear.texture).released);
    EXPECT_EQ(device.textures.at(resized.texture.name()).desc.mip_levels, 1u);
    EXPECT_EQ(resized.width, 8u);
    EXPECT_EQ(resized.linear.texture, resized.texture.name());

    // An image with a chain keeps a full chain of its new size.
    EXPECT_TRUE(store.update(chained, pixels(16, 2), 16, 2));
    // The longer side sets the length: 16, 8, 4, 2, 1 makes five levels, where the original 4x4
    // had three.
    EXPECT_EQ(store.find(chained)->mip_levels, 5u);
    EXPECT_EQ(device.textures.at(store.find(chained)->texture.name()).desc.mip_levels, 5u);
}

TEST(ImageStore, UpdatingATiledImageDropsItsTilesAndTheirBytes) {
    FakeTextureDevice device;
    ImageStore store(device);
    const ImageId id = *store.register_image(pixels(4, 4), 4, 4);
    auto level = RgbaImage::create(1500, 2, pixels(1500, 2));
    store.find(id)->tiles.emplace(std::vector{*level}, 1);
    ASSERT_NE(store.make_tile_resident(id, {0, 1, 0}), nullptr);
    ASSERT_NE(store.make_tile_resident(id, {0, 0, 0}), nullptr);
    // The widths add up to 1502 for a level of 1500 pixels: each tile is one column wider than its
    // share of 1024 and 476. With 2 rows of 4 bytes that makes 12016 bytes.
    EXPECT_EQ(store.resident_tile_bytes(), (477 + 1025) * 2 * 4u);
    const std::size_t textures = device.textures.size();

    // The same size still makes a new texture: the tiles go.
    EXPECT_TRUE(store.update(id, pixels(4, 4), 4, 4));
    EXPECT_FALSE(store.find(id)->tiles);
    EXPECT_EQ(store.resident_tile_bytes(), 0u);
    // The total still counts released textures, so it grows by one for the replacement. The live
    // count of one shows that the old image and its tiles were all released.
    EXPECT_EQ(device.textures.size(), textures + 1);
    EXPECT_EQ(device.live_textures(), 1u);
}

TEST(MipLevels, AFullChainHalvesDownToOnePixel) {
    FakeTextureDevice device;
    ImageStore store(device);
    // Starts as transparent black, which column 4 and row 2 keep.
    std::vector<std::uint8_t> bytes = pixels(5, 3, 0);
    // Level 1 pixel (0, 0) comes from pixels (0..1, 0..1), pixel (1, 0) from (2..3, 0..1).
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 2; ++x) {
            // p walks a red 2x2 block at columns 0 and 1, q a blue one at columns 2 and 3; a row
            // is 5 pixels long.
            std::uint8_t* p = &bytes[(y * 5 + x) * 4];
            p[0] = 255, p[3] = 255;
            std::uint8_t* q = &bytes[(y * 5 + x + 2) * 4];
            q[2] = 255, q[3] = 255;
        }
    const ImageId id = *store.register_image(bytes, 5, 3, MipChain::Full);
    EXPECT_EQ(store.find(id)->mip_levels, 3u);
    ASSERT_EQ(device.writes.size(), 3u);
    // Each side halves rounding down but stays at least 1: 5, 2, 1 and 3, 1, 1.
    const std::uint32_t sizes[3][2] = {{5, 3}, {2, 1}, {1, 1}};
    for (std::uint32_t level = 0; level < 3; ++level) {
        EXPECT_EQ(device.writes[level].region.mip_level, level);
        EXPECT_EQ(device.writes[level].region.width, sizes[level][0]);
        EXPECT_EQ(device.writes[level].region.height, sizes[level][1]);
    }
    // Full alpha shows that the transparent fifth column and third row were left out; averaging
    // them in would have lowered it.
    EXPECT_EQ(device.writes[1].bytes, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    // Red and blue meet in linear light.
    EXPECT_EQ(device.writes[2].bytes, (std::vector<std::uint8_t>{188, 0, 188, 255}));
    EXPECT_EQ(full_mip_chain(1, 1), 1u);
    // 4096 is 2 to the 12th, so twelve halvings plus the base level make 13.
    EXPECT_EQ(full_mip_chain(4096, 3), 13u);
}

TEST(MipLevels, PixelsAreAveragedInLinearLightWeightedByAlpha) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> source;  // one row
        std::vector<std::uint8_t> reduced;
    };
    // In the first case red has all the weight and stays 255, while alpha is (255 + 0) / 2,
    // rounded to 128. In the second, black and white average to 0.5 linear, which encodes to 188.
    // With no alpha at all there is no weight to divide by, and the colours are averaged plainly.
    const Case cases[] = {
        {"a transparent pixel lends no colour", {255, 0, 0, 255, 0, 0, 255, 0}, {255, 0, 0, 128}},
        {"equal alphas average plainly", {0, 0, 0, 255, 255, 255, 255, 255}, {188, 188, 188, 255}},
        {"all transparent", {0, 0, 0, 0, 255, 255, 255, 0}, {188, 188, 188, 0}},
        {"an odd pixel alone", {40, 80, 120, 200}, {40, 80, 120, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> next;
        // The source is a single row, so its width is the byte count divided by 4.
        next_mip_level(c.source, static_cast<std::uint32_t>(c.source.size() / 4), 1, next);
        EXPECT_EQ(next, c.reduced);
    }
}

}  // namespace
}  // namespace vorla
