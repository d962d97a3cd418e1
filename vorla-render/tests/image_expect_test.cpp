/*
 * Provokes a failing comparison on a 2x1 image, then decodes the PNG it left behind and compares
 * it byte for byte.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "vorla-render/tests/image_expect.hpp"

namespace vorla {
namespace {

TEST(ImageExpect, AFailingComparisonWritesTheImageAsPngIntoTheBuildTree) {
    const ReadbackImage image{.width = 2, .height = 1, .rgba = {0, 0, 0, 255, 250, 251, 252, 253}};
    // Repeats the name save_failed_image builds from suite and test, so renaming the test means
    // changing this string too.
    const std::filesystem::path path =
        std::filesystem::path(VORLA_RENDER_FAILED_IMAGES_DIR) /
        "ImageExpect.AFailingComparisonWritesTheImageAsPngIntoTheBuildTree.png";
    // A file left by an earlier run would fail the check that a passing comparison writes nothing.
    std::filesystem::remove(path);

    EXPECT_TRUE(testing::pixel_is(image, 0, 0, {0, 0, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists(path)) << "a passing comparison writes nothing";
    const ::testing::AssertionResult result =
        testing::region_is(image, {0, 0, 2, 1}, {0, 0, 0, 255});
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(path.string()), std::string::npos)
        << result.message();

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << png.message;
    // Set between the two read calls so that PNG_IMAGE_SIZE and the decoder both use four bytes
    // per pixel, here 2 * 1 * 4 = 8.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) << png.message;
    EXPECT_EQ(png.width, 2u);
    EXPECT_EQ(png.height, 1u);
    EXPECT_EQ(pixels, image.rgba);
}

}  // namespace
}  // namespace vorla
